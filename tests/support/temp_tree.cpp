// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_tree.hpp"

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace kunnat::support {

namespace fs = std::filesystem;

// Makes a uniquely named folder, writes below it and deletes it at the end; a second guard
// switches the directory of the whole process and back. mkdtemp fills in the X's in place, so
// root_ is taken from pattern after the call. Both destructors ignore errors, since throwing there
// would end the program.
TempTree::TempTree() {
  std::string pattern = (fs::temp_directory_path() / "kunnat-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempTree::~TempTree() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path TempTree::write(std::string_view relative, std::string_view bytes) {
  const fs::path path = root_ / relative;
  fs::create_directories(path.parent_path());
  // The temporary stream closes with this statement, so the bytes are written out before the path
  // is returned.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

fs::path TempTree::folder(std::string_view relative) {
  const fs::path path = root_ / relative;
  fs::create_directories(path);
  return path;
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const fs::path& folder)
    : previous_(fs::current_path()) {
  fs::current_path(folder);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

}  // namespace kunnat::support
