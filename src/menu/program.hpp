// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry and its one loop: the start sequence, the main menu and its commands.
#pragma once

#include <string_view>

#include "runtime/confirmed_ways.hpp"
#include "runtime/console.hpp"
#include "runtime/output/printer.hpp"

namespace kunnat::menu {

// Runs the start sequence and the menu loop until command 5, restarting after a missing log.
// adifNumberField is the ADIF field of the municipality number (empty: STATE of a Finnish contact,
// else NOTES or COMMENT);
// confirmedWays says which contacts count (none set: all).
void runProgram(runtime::Console& console, runtime::Printer& printer,
                std::string_view adifNumberField = {}, runtime::ConfirmedWays confirmedWays = {});

}  // namespace kunnat::menu
