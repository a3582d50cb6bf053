// The program's entry and its one loop: the start sequence, the main menu and its commands.
#pragma once

#include "terminal/console.hpp"
#include "terminal/output/printer.hpp"

namespace kunnat::menu {

// Runs the start sequence and the menu loop until command 5, restarting after a missing log.
void runProgram(terminal::Console& console, terminal::Printer& printer);

}  // namespace kunnat::menu
