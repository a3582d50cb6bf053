#include "loading/data_file_items.hpp"

#include <optional>

#include "loading/missing_file.hpp"
#include "terminal/files/failure.hpp"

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
  for (;;) {
    std::optional<terminal::Text> item;
    try {
      item = terminal::readItem(file);
    } catch (const terminal::Failure&) {
    }
    if (!item) break;
    if (!take(std::move(*item))) {
      end = ItemsEnd::takenEnough;
      break;
    }
  }
  terminal::closeTextFile(file);
  return end;
}

}  // namespace kunnat::loading
