// SPDX-License-Identifier: GPL-3.0-or-later
// How a typed path meets the Linux file system: back-slashes are separators, a name that does not
// exist as typed is matched without regard to letter case, a drive letter stands for the folder
// that the drive settings name, device names are refused. Only regular files are ever opened;
// nothing here writes, creates or waits on a file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/console.hpp"

namespace kunnat::platform {

// The folder each drive letter stands for, by its capital ('C'); a letter not there is no drive.
using DriveFolders = std::map<char, std::string>;

// The host path of the file a typed path names. Failure 52 for an empty path, 64 for a device
// name or a name no file can have, 76 when a drive is not set up or a folder along the way is
// missing, 70 when a folder may not be searched, 53 when the last name is not found.
std::string resolveHostPath(std::string_view typed, const DriveFolders& drives);

// The bytes of the regular file a typed path names, read straight from the file system. The
// failures of resolveHostPath, and 75 for a folder, a FIFO, a socket or a device, 70 when the
// file may not be read.
std::unique_ptr<runtime::ByteSource> openHostFile(std::string_view typed,
                                                  const DriveFolders& drives);

// True when two file names are the same but for letter case, a typed name in code page 437 and
// a name on disk in UTF-8 or in code page 437 ("J\x84rvi" and "J\xc3\x84RVI").
bool sameNameIgnoringCase(std::string_view typed, std::string_view onDisk);

// The console's data files on this host: openHostFile with the drives it was built with, and the
// program's own files from the first of its data folders that has one ("." is the current folder).
// A name is matched in each folder as in a typed path, without regard to letter case where the
// exact name is not there.
class HostFiles : public runtime::DataFiles {
 public:
  explicit HostFiles(DriveFolders drives = {}, std::vector<std::string> dataFolders = {"."})
      : drives_(std::move(drives)), dataFolders_(std::move(dataFolders)) {}
  std::unique_ptr<runtime::ByteSource> open(std::string_view path) override;
  std::unique_ptr<runtime::ByteSource> openDataFile(std::string_view name) override;
  std::vector<std::string> dataFolders() const override { return dataFolders_; }
  std::vector<std::string> searchedFolders() const override;

 private:
  DriveFolders drives_;
  std::vector<std::string> dataFolders_;
  // Why each data folder could not be looked in at the last search (0: it could).
  std::vector<int> folderErrors_;
};

}  // namespace kunnat::platform
