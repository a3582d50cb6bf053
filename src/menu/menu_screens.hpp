// SPDX-License-Identifier: GPL-3.0-or-later
// The screens the menu itself draws: the main menu, the path entry and the help screen.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"

namespace kunnat::menu {

// The colours of the whole program, and of the menu's path line. The program's background is set
// as 8, dark grey, which the attribute takes as 0: light grey on black.
constexpr int textForeground = 7;
constexpr int textBackground = 8;
static_assert(runtime::colourAttribute(textForeground, textBackground) == 0x07);
constexpr int pathForeground = 8;
constexpr int pathBackground = 7;

void drawMainMenu(runtime::Screen& screen, const loading::ProgramState& state);
// Command 1: the typed text item replaces the log path, also when it is empty.
void runPathEntry(runtime::Console& console, loading::ProgramState& state);
// Command 4: the help screen until any key.
void runHelpScreen(runtime::Console& console);

}  // namespace kunnat::menu
