// SPDX-License-Identifier: GPL-3.0-or-later
// The one record that outlives a command. The menu owns it; it is defined here, below the loaders
// and the reports, because they fill and read it.
#pragma once

#include "loading/log_table.hpp"
#include "loading/municipality_table.hpp"
#include "runtime/confirmed_ways.hpp"

namespace kunnat::loading {

using runtime::ConfirmedWays;

struct ProgramState {
  Text logPath;
  Text districtDigit;
  MunicipalityTable municipalities{};
  // One slot for each municipality number of the district, with its last matching record; its
  // kept() is how many records of the district the last log load matched and counted.
  LogTable logRecords;
  // The ADIF field that holds the municipality number (KUNNAT_ADIF_FIELD); empty for the default
  // fields (STATE of a Finnish contact, else NOTES or COMMENT). The menu sets it again after a
  // restart.
  Text adifNumberField;
  // Which contacts count (KUNNAT_CONFIRMED); set again after a restart, as adifNumberField is.
  ConfirmedWays confirmedWays;
};

// Thrown by restartProgram(); the menu catches it, resets the state and starts again.
struct RestartRequested {};

// Abandons the running command, however deeply nested, for a full restart of the program.
[[noreturn]] void restartProgram();

}  // namespace kunnat::loading
