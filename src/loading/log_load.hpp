// SPDX-License-Identifier: GPL-3.0-or-later
// The log table of the chosen district, from an old log or an ADIF log.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"

namespace kunnat::loading {

// Fills the log table with the district's records among the first 1000 items of an old log, or
// of the whole of an ADIF log (adif_log_load). A log that cannot be opened shows the missing-log
// message, waits for a key and restarts the program (RestartRequested); it does not return then.
void loadLog(runtime::Console& console, ProgramState& state);

}  // namespace kunnat::loading
