#include "loading/data_file_items.hpp"

#include "loading/missing_file.hpp"
#include "runtime/failure.hpp"

namespace kunnat::loading {

ItemsEnd readItems(terminal::Console& console, std::string_view path,
                   const std::function<bool(terminal::Text&&)>& take) {
  terminal::TextFile file;
  try {
    file = terminal::openTextFile(console.files, path);
  } catch (const terminal::Failure&) {
    showMissingFile(console, path);
    return ItemsEnd::notOpened;
  }
  ItemsEnd end = ItemsEnd::fileEnded;
  // One item's storage for all: an item that take leaves where it is is read over by the next.
  terminal::Text item;
  for (;;) {
    bool read = false;
    try {
      read = terminal::readItem(file, item);
    } catch (const terminal::Failure&) {
    }
    if (!read) break;
    if (!take(std::move(item))) {
      end = ItemsEnd::takenEnough;
      break;
    }
  }
  terminal::closeTextFile(file);
  return end;
}

}  // namespace kunnat::loading
