// SPDX-License-Identifier: GPL-3.0-or-later
// The municipality table of the chosen district from "OHC<digit>.DAT". The table always ends at a
// terminator or at slot 120, so nothing an earlier load left behind is ever read.
#include "loading/municipality_load.hpp"

#include "loading/data_file_items.hpp"

namespace kunnat::loading {

namespace {

// Fills the table from the items read, however they are read.
template <typename Read>
ItemsEnd fillTable(MunicipalityTable& table, Read read) {
  std::size_t slot = 0;
  const ItemsEnd end = read([&](Text&& item) {
    Text& entry = table[slot++];
    entry = std::move(item);
    return !runtime::textEquals(entry, terminator) && slot < table.size();
  });
  // The file ended before its terminator: end the table here all the same.
  if (end == ItemsEnd::fileEnded) table[slot] = terminator;
  return end;
}

}  // namespace

Text municipalityFileName(std::string_view districtDigit) {
  return "OHC" + Text(districtDigit) + ".DAT";
}

bool loadMunicipalities(runtime::Console& console, ProgramState& state) {
  const Text name = municipalityFileName(state.districtDigit);
  return fillTable(state.municipalities, [&](const auto& take) {
           return readItems(console, name, FilePlace::dataFolders, take);
         }) != ItemsEnd::notOpened;
}

void readMunicipalities(runtime::DataFiles& files, std::string_view districtDigit,
                        MunicipalityTable& table) {
  const Text name = municipalityFileName(districtDigit);
  fillTable(table,
            [&](const auto& take) { return readItems(files, name, FilePlace::dataFolders, take); });
}

}  // namespace kunnat::loading
