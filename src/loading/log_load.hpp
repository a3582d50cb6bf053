// SPDX-License-Identifier: GPL-3.0-or-later
// The log table of the chosen district, from an old log or an ADIF log.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"
#include "runtime/contacts/log_rules.hpp"

namespace kunnat::loading {

// Keys the log table by the district's municipality numbers and fills it from the log file (the
// first oldLogItems of an old log, an ADIF log whole: log_reading.hpp), with the contacts that
// count by the rules. A log that cannot be opened shows the missing-log message, waits for a key
// and restarts the program (RestartRequested); it does not return then. An old log read when the
// rules ask for what only ADIF records leaves a notice saying why none counted.
void loadLog(runtime::Console& console, ProgramState& state, const runtime::LogRules& rules);

}  // namespace kunnat::loading
