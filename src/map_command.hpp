// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat --map FILE LOG...: the logs read once as the report reads them, the award drawn on a map
// of Finland, and FILE written whole (beside it, then renamed) as SVG, PDF or PNG. It never takes
// the terminal.
#pragma once

#include "command_line.hpp"
#include "platform/settings.hpp"

namespace kunnat {

// Gives the exit status: 0, or 1 when a file cannot be read, the map cannot be made or FILE
// cannot be written (one line on standard error; FILE then as it was). The settings are checked.
int runMap(const MapCommand& command, const platform::Settings& settings);

}  // namespace kunnat
