// SPDX-License-Identifier: GPL-3.0-or-later
// A file written whole or not at all: the bytes go to a temporary file beside it, are synced and
// renamed onto it, with the ending signals held, so that a fault or an interrupt leaves the file as
// it was and never half written. The PDF printer and the map write their files so. What may be
// replaced is the caller's to decide.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kunnat::platform {

// How the bytes reach the file; write(2) unless a test stands in for a full disk.
using FileWriter = std::function<ssize_t(int descriptor, const void* data, std::size_t size)>;

// A file that could not be written. what() names the file and the system's reason.
class FileReplaceFailure : public std::runtime_error {
 public:
  FileReplaceFailure(int error, bool created, const std::string& what)
      : std::runtime_error(what), error_(error), created_(created) {}
  int error() const { return error_; }
  // False when not even the temporary file could be made.
  bool created() const { return created_; }

 private:
  int error_;
  bool created_;
};

// The file a path stands for: the one a symbolic link points at, so that the link stays a link.
std::string resolvedTarget(const std::string& path);
// The folder a file is in; "." for a bare name.
std::string folderOf(const std::string& target);
// The mode a new file gets under the process's umask.
mode_t newFileMode();

// Writes bytes as the whole of target (a resolved path) with the mode given. FileReplaceFailure
// when any step fails; the temporary file is gone then, and target untouched.
void replaceFile(const std::string& target, std::string_view bytes, mode_t mode,
                 const FileWriter& write = ::write);

}  // namespace kunnat::platform
