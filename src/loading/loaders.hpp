// SPDX-License-Identifier: GPL-3.0-or-later
// The three steps both reports run before they report: the district choice, the municipality
// table and the log table of that district.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"

namespace kunnat::loading {

// Shows the district prompt and waits for a digit key; sets districtDigit.
void chooseDistrict(runtime::Console& console, ProgramState& state);

// Fills the municipality table from "OHC<digit>.DAT" in the current directory. A file that cannot
// be opened shows the missing-file message, waits for a key and gives false; the log path stays.
bool loadMunicipalities(runtime::Console& console, ProgramState& state);

// Keys the log table by the district's municipality numbers and fills it from the log file (the
// first 1000 items of an old log, an ADIF log whole), with the contacts that count. A log that
// cannot be opened shows the missing-log message, waits for a key and restarts the program
// (RestartRequested); it does not return then. An old log read when only confirmed contacts count
// leaves a notice saying why none did.
void loadLog(runtime::Console& console, ProgramState& state);

// All three in order; false when the report must not go on.
bool loadForReport(runtime::Console& console, ProgramState& state);

}  // namespace kunnat::loading
