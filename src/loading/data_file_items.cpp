// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/data_file_items.hpp"

#include "loading/missing_file.hpp"
#include "runtime/failure.hpp"

namespace kunnat::loading {

ItemsEnd readItems(runtime::Console& console, std::string_view path,
                   const std::function<bool(runtime::Text&&)>& take) {
  const ItemsEnd end = readItems(console.files, path, take);
  if (end == ItemsEnd::notOpened) showMissingFile(console, path);
  return end;
}

ItemsEnd readItems(runtime::DataFiles& files, std::string_view path,
                   const std::function<bool(runtime::Text&&)>& take) {
  runtime::TextFile file;
  try {
    file = runtime::openTextFile(files, path);
  } catch (const runtime::Failure&) {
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
