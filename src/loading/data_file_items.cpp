// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/data_file_items.hpp"

#include <string>
#include <vector>

#include "loading/missing_file.hpp"
#include "runtime/failure.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::loading {

// Tells a missing file from other failures by the failure's number alone; the folders are asked
// for only to word the line, not searched again.
std::optional<std::string> notFoundInDataFolders(const runtime::DataFiles& files,
                                                 std::string_view name,
                                                 const runtime::Failure& failure) {
  if (failure.number() != runtime::ErrorNumber::fileNotFound &&
      failure.number() != runtime::ErrorNumber::pathNotFound) {
    return std::nullopt;
  }
  const std::vector<std::string> folders = files.searchedFolders();
  std::string where;
  // The separator goes before each folder but the first, so "." and "/usr/share/kunnat" give ".,
  // /usr/share/kunnat".
  for (std::size_t i = 0; i < folders.size(); ++i) where += (i > 0 ? ", " : "") + folders[i];
  // TRANSLATORS: a data file's name, then the folders looked in, separated by commas.
  return runtime::fill(runtime::tr("%1$s: not found in %2$s"), {name, where});
}

// Wraps the overload that opens the file and turns its failure into a message and notOpened. A
// read refused part-way does not come here, since the innermost overload takes it as the end of
// the file; a Failure thrown by take does.
ItemsEnd readItems(runtime::Console& console, std::string_view path, FilePlace place,
                   const std::function<bool(runtime::Text&&)>& take) {
  try {
    return readItems(console.files, path, place, take);
  } catch (const runtime::Failure& failure) {
    // A typed path was looked for in one place only, so it gets the message without a line of
    // folders.
    if (place == FilePlace::dataFolders) {
      if (const auto line = notFoundInDataFolders(console.files, path, failure)) {
        console.notices.add(*line);
      }
    }
    showMissingFile(console, path);
    return ItemsEnd::notOpened;
  }
}

ItemsEnd readItems(runtime::DataFiles& files, std::string_view path, FilePlace place,
                   const std::function<bool(runtime::Text&&)>& take) {
  runtime::TextFile file = place == FilePlace::dataFolders
                               ? runtime::TextFile(files.openDataFile(path))
                               : runtime::openTextFile(files, path);
  // The result is kept so that the file is closed whichever way the reading ended.
  const ItemsEnd end = readItems(file, take);
  runtime::closeTextFile(file);
  return end;
}

ItemsEnd readItems(runtime::TextFile& file, const std::function<bool(runtime::Text&&)>& take) {
  // One item's storage for all: an item that take leaves where it is is read over by the next.
  runtime::Text item;
  for (;;) {
    bool read = false;
    try {
      // A failure leaves read false, so it ends the loop just as the end of the file does, and the
      // items already handed over stand.
      read = runtime::readItem(file, item);
    } catch (const runtime::Failure&) {
    }
    if (!read) return ItemsEnd::fileEnded;
    // The answer comes after the item is handed over, so the item that gets false has been taken
    // too: readOnce's take gives false at its 1000th item, and exactly 1000 are used.
    if (!take(std::move(item))) return ItemsEnd::takenEnough;
  }
}

}  // namespace kunnat::loading
