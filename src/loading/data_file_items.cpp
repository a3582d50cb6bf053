// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/data_file_items.hpp"

#include <string>
#include <vector>

#include "loading/missing_file.hpp"
#include "runtime/failure.hpp"

namespace kunnat::loading {

namespace {

// "OHC1.DAT: not found in ., /home/u/.local/share/kunnat, /usr/share/kunnat"
std::string notFoundIn(std::string_view name, const std::vector<std::string>& folders) {
  std::string line = std::string(name) + ": not found in ";
  for (std::size_t i = 0; i < folders.size(); ++i) line += (i > 0 ? ", " : "") + folders[i];
  return line;
}

}  // namespace

ItemsEnd readItems(runtime::Console& console, std::string_view path, FilePlace place,
                   const std::function<bool(runtime::Text&&)>& take) {
  runtime::TextFile file;
  try {
    file = place == FilePlace::dataFolders ? runtime::TextFile(console.files.openDataFile(path))
                                           : runtime::openTextFile(console.files, path);
  } catch (const runtime::Failure& failure) {
    const bool nowhere = failure.number() == runtime::ErrorNumber::fileNotFound ||
                         failure.number() == runtime::ErrorNumber::pathNotFound;
    if (place == FilePlace::dataFolders && nowhere) {
      console.notices.add(notFoundIn(path, console.files.dataFolders()));
    }
    showMissingFile(console, path);
    return ItemsEnd::notOpened;
  }
  ItemsEnd end = ItemsEnd::fileEnded;
  // One item's storage for all: an item that take leaves where it is is read over by the next.
  runtime::Text item;
  for (;;) {
    bool read = false;
    try {
      read = runtime::readItem(file, item);
    } catch (const runtime::Failure&) {
    }
    if (!read) break;
    if (!take(std::move(item))) {
      end = ItemsEnd::takenEnough;
      break;
    }
  }
  runtime::closeTextFile(file);
  return end;
}

}  // namespace kunnat::loading
