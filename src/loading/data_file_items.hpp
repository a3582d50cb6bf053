// SPDX-License-Identifier: GPL-3.0-or-later
// The read both table loads share: a data file opened through the console, its items handed over
// one at a time, the file closed again. Which items are kept, and how many, is the caller's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/console.hpp"
#include "runtime/failure.hpp"

namespace kunnat::loading {

// How the reading of a data file ended.
enum class ItemsEnd {
  takenEnough,  // take asked for no more
  fileEnded,    // the end of the file, or a read refused part-way: what was taken stands
  notOpened,    // the missing-file message was shown and a key waited for
};

// Where a file is looked for.
enum class FilePlace {
  typedPath,    // the path as typed, from the current folder
  dataFolders,  // a bare name, in each of the console's data folders until one has it
};

// Opens the file that path names and gives its items to take, in order, while take returns true.
// A file that cannot be opened throws its runtime::Failure.
ItemsEnd readItems(runtime::DataFiles& files, std::string_view path, FilePlace place,
                   const std::function<bool(runtime::Text&&)>& take);

// The same over a file already open, which stays open.
ItemsEnd readItems(runtime::TextFile& file, const std::function<bool(runtime::Text&&)>& take);

// The same on the console, where a file that cannot be opened shows the missing-file message and
// gives notOpened. A data file that no data folder has is also told at the end, with the folders
// looked in.
ItemsEnd readItems(runtime::Console& console, std::string_view path, FilePlace place,
                   const std::function<bool(runtime::Text&&)>& take);

// "OHC1.DAT: not found in ., /home/u/.local/share/kunnat, /usr/share/kunnat" when the failure
// says that no data folder has the file; std::nullopt for any other failure.
std::optional<std::string> notFoundInDataFolders(const runtime::DataFiles& files,
                                                 std::string_view name,
                                                 const runtime::Failure& failure);

}  // namespace kunnat::loading
