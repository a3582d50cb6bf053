// SPDX-License-Identifier: GPL-3.0-or-later
// The log load for an ADIF log: the whole file is read and every record of the district is kept,
// the log table growing as needed. loadLog() picks it by the file's content.
#pragma once

#include <string_view>

#include "loading/program_state.hpp"
#include "runtime/console.hpp"

namespace kunnat::loading {

// True when the file at path opens and its content is ADIF; false for anything else, a file that
// cannot be opened included (the old log's load then gives the missing-log message).
bool isAdifLogFile(runtime::DataFiles& files, std::string_view path);

// Fills the log table with the district's records from the ADIF log at logPath, in file order,
// the municipality number from adifNumberField. A log that cannot be opened gives the missing-log
// message and the restart.
void loadAdifLog(runtime::Console& console, ProgramState& state);

}  // namespace kunnat::loading
