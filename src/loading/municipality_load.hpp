// SPDX-License-Identifier: GPL-3.0-or-later
// The municipality table of the chosen district.
#pragma once

#include <string_view>

#include "loading/program_state.hpp"
#include "runtime/console.hpp"

namespace kunnat::loading {

// Fills the municipality table from "OHC<digit>.DAT", the first found of the console's data
// folders (the current folder first). A file that cannot be opened shows the missing-file
// message, waits for a key and gives false; the log path stays.
bool loadMunicipalities(runtime::Console& console, ProgramState& state);

// The same without the console, for the report: a file that cannot be opened throws its
// runtime::Failure.
void readMunicipalities(runtime::DataFiles& files, std::string_view districtDigit,
                        MunicipalityTable& table);

// "OHC6.DAT" for the district digit "6".
Text municipalityFileName(std::string_view districtDigit);

}  // namespace kunnat::loading
