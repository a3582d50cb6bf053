// SPDX-License-Identifier: GPL-3.0-or-later
// The municipality table of the chosen district from "OHC<digit>.DAT". The table always ends at a
// terminator or at slot 120, so nothing an earlier load left behind is ever read.
#include "loading/municipality_load.hpp"

#include "loading/data_file_items.hpp"

namespace kunnat::loading {

bool loadMunicipalities(runtime::Console& console, ProgramState& state) {
  const Text name = "OHC" + state.districtDigit + ".DAT";
  std::size_t slot = 0;
  const ItemsEnd end = readItems(console, name, FilePlace::dataFolders, [&](Text&& item) {
    Text& entry = state.municipalities[slot++];
    entry = std::move(item);
    return !runtime::textEquals(entry, terminator) && slot < state.municipalities.size();
  });
  if (end == ItemsEnd::notOpened) return false;
  // The file ended before its terminator: end the table here all the same.
  if (end == ItemsEnd::fileEnded) state.municipalities[slot] = terminator;
  return true;
}

}  // namespace kunnat::loading
