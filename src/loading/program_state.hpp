// SPDX-License-Identifier: GPL-3.0-or-later
// The one record that outlives a command. The menu owns it; it is defined here, below the loaders
// and the reports, because they fill and read it.
#pragma once

#include "loading/log_table.hpp"
#include "loading/municipality_table.hpp"

namespace kunnat::loading {

struct ProgramState {
  Text logPath;
  Text districtDigit;
  MunicipalityTable municipalities{};
  // One slot for each municipality number of the district, with what its matching contacts add
  // up to; its counted() is how many contacts of the district the last log load counted.
  LogTable logTable;
};

// Thrown by restartProgram(); the menu catches it, resets the state and starts again.
struct RestartRequested {};

// Abandons the running command, however deeply nested, for a full restart of the program.
[[noreturn]] void restartProgram();

}  // namespace kunnat::loading
