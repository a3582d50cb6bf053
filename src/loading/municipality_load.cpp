// The municipality table of the chosen district from "OHC<digit>.DAT". The table always ends at a
// terminator or at slot 120, so nothing an earlier load left behind is ever read.
#include "loading/loaders.hpp"
#include "loading/missing_file.hpp"
#include "terminal/files/failure.hpp"

namespace kunnat::loading {

bool loadMunicipalities(terminal::Console& console, ProgramState& state) {
  const Text name = "OHC" + state.districtDigit + ".DAT";
  terminal::TextFile file;
  try {
    file = terminal::openTextFile(console.files, name);
  } catch (const terminal::Failure&) {
    showMissingFile(console, name);
    return false;
  }
  for (Text& slot : state.municipalities) {
    std::optional<Text> item;
    try {
      item = terminal::readItem(file);
    } catch (const terminal::Failure&) {
      // A read refused part-way ends the table like the end of the file does.
    }
    if (!item) {
      // The file ended before its terminator: end the table here all the same.
      slot = terminator;
      break;
    }
    slot = std::move(*item);
    if (terminal::textEquals(slot, terminator)) break;
  }
  terminal::closeTextFile(file);
  return true;
}

}  // namespace kunnat::loading
