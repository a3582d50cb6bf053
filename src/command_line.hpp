// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat's command line: only the conventions every program keeps (--help, --version, a wrong
// option told as such). The program itself takes no arguments.
#pragma once

#include <optional>

namespace kunnat {

// Handles the arguments. nullopt when there are none and the program is to run; otherwise the
// exit status, after the text has been written: 0 for --help or --version, 1 when standard output
// could not take it, 2 for anything else (the fault and the usage on standard error).
std::optional<int> handleCommandLine(int argc, char** argv);

}  // namespace kunnat
