// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu/program.hpp"

#include "loading/program_state.hpp"
#include "menu/menu_screens.hpp"
#include "reports/printed_sheet.hpp"
#include "reports/screen_listing.hpp"
#include "runtime/keyboard/keyboard.hpp"

namespace kunnat::menu {

namespace {

// The start sequence and the menu loop; returns at command 5.
void runMenu(runtime::Console& console, runtime::Printer& printer, loading::ProgramState& state,
             const runtime::LogRules& rules) {
  console.screen.setColour(textForeground, textBackground);
  for (;;) {
    drawMainMenu(console.screen, state);
    for (bool redraw = false; !redraw;) {
      const runtime::Text key = runtime::waitKey(console);
      redraw = true;
      if (key == "1") {
        runPathEntry(console, state);
      } else if (key == "2") {
        reports::runScreenListing(console, state, rules);
      } else if (key == "3") {
        reports::runPrintedSheet(console, printer, state, rules);
      } else if (key == "4") {
        runHelpScreen(console);
      } else if (key == "5") {
        console.screen.clearScreen();
        return;
      } else {
        redraw = false;  // any other key, extended keys included, is ignored without a redraw
      }
    }
  }
}

}  // namespace

void runProgram(runtime::Console& console, runtime::Printer& printer,
                const runtime::LogRules& rules) {
  for (;;) {
    loading::ProgramState state;
    try {
      runMenu(console, printer, state, rules);
      return;
    } catch (const loading::RestartRequested&) {
      // Files and the sheet's channel close as their owners unwind.
    }
  }
}

}  // namespace kunnat::menu
