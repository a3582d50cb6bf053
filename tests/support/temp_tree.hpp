// SPDX-License-Identifier: GPL-3.0-or-later
// A folder tree in the temporary folder for tests of file lookups and loads, removed again at
// the end, and a guard that makes a folder the current one for as long as it lives.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kunnat::support {

class TempTree {
 public:
  TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree();

  const std::filesystem::path& root() const { return root_; }
  // Writes the bytes to a file at a path relative to the root, making its folders.
  std::filesystem::path write(std::string_view relative, std::string_view bytes);
  std::filesystem::path folder(std::string_view relative);

 private:
  std::filesystem::path root_;
};

class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::filesystem::path& folder);
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
  ~ScopedCurrentDirectory();

 private:
  std::filesystem::path previous_;
};

}  // namespace kunnat::support
