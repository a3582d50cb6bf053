// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry and its one loop: the start sequence, the main menu and its commands.
#pragma once

#include "runtime/console.hpp"
#include "runtime/contacts/log_rules.hpp"
#include "runtime/output/printer.hpp"

namespace kunnat::menu {

// Runs the start sequence and the menu loop until command 5, restarting after a missing log; the
// rules say how every log load reads the log.
void runProgram(runtime::Console& console, runtime::Printer& printer,
                const runtime::LogRules& rules = {});

}  // namespace kunnat::menu
