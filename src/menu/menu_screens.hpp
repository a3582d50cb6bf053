// SPDX-License-Identifier: GPL-3.0-or-later
// The screens the menu itself draws: the main menu, the path entry and the help screen.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"

namespace kunnat::menu {

// The colours of the whole program, and of the menu's path line.
constexpr int textForeground = 7;
constexpr int textBackground = 8;
constexpr int pathForeground = 8;
constexpr int pathBackground = 7;

void drawMainMenu(runtime::Screen& screen, const loading::ProgramState& state);
// Command 1: the typed text item replaces the log path, also when it is empty.
void runPathEntry(runtime::Console& console, loading::ProgramState& state);
// Command 4: the help screen until any key.
void runHelpScreen(runtime::Console& console);

}  // namespace kunnat::menu
