// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes the terminal presenter sends, against the cells that changed: the menu on a blank
// terminal, an unchanged screen (must be nothing), and one listing page replaced by the next,
// once with the calls, dates and bands that neighbouring pages share in a real log (so many
// cells stay and the changes come in short runs) and once with every record different.
// Fails when the unchanged screen costs a byte. The bytes measured against a reference, with
// aims, are bench_reference's.
#include <cstdio>
#include <string>

#include "loading/program_state.hpp"
#include "menu/menu_screens.hpp"
#include "platform/tty/byte_sink.hpp"
#include "platform/tty/terminal_capabilities.hpp"
#include "platform/tty/tty_display.hpp"
#include "runtime/output/output_device.hpp"
#include "runtime/output/screen.hpp"
#include "runtime/text/cp437.hpp"
#include "support/platform/string_sink.hpp"

namespace {

using namespace kunnat::runtime;
using kunnat::platform::loadTerminalCapabilities;
using kunnat::platform::TerminalCapabilities;
using kunnat::platform::TerminalSize;
using kunnat::platform::TtyDisplay;
using kunnat::support::StringSink;

// The main menu as the program draws it, with a log path typed.
void drawMenu(Screen& screen) {
  kunnat::loading::ProgramState state;
  state.logPath = "/home/oh2xx/loki/LOGNORM.DAT";
  screen.setColour(kunnat::menu::textForeground, kunnat::menu::textBackground);
  kunnat::menu::drawMainMenu(screen, state);
}

void drawListingPage(Screen& screen, int firstNumber, bool distinctRecords) {
  static const char* names[] = {"Helsinki",           "Espoo",        "Vantaa",  "Kauniainen",
                                "Kirkkonummi",        "Sipoo",        "Tuusula", "Kerava",
                                "J\x84rvenp\x84\x84", "Nurmij\x84rvi"};
  static const char* calls[] = {"OH2AB", "OH2BH", "OH2KW", "OH2MM", "OH2TA", "OH2ZZ"};
  screen.clearScreen();
  for (int row = 1; row <= 19; ++row) {
    const int number = firstNumber + row - 1;
    screen.moveCursor(row, 1);
    char numberText[8];
    std::snprintf(numberText, sizeof numberText, "%03d", number);
    printText(screen, numberText, false);
    tabTo(screen, 6);
    printText(screen, names[number % 10], false);
    if (number % 3 == 0) continue;
    screen.moveCursor(row, 30);
    if (distinctRecords) {
      const char call[] = {'O',
                           'H',
                           char('0' + number % 10),
                           char('A' + number % 26),
                           char('Z' - number % 26),
                           char('K' + number % 7),
                           0};
      printText(screen, call, false);
    } else {
      printText(screen, calls[number % 6], false);
    }
    tabTo(screen, 45);
    char date[8];
    std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + number % 28, 1 + number % 12,
                  distinctRecords ? 60 + number : 92);
    printText(screen, date, false);
    tabTo(screen, 55);
    printText(screen, number % 2 ? " 80" : " 40", false);
    tabTo(screen, 60);
    printText(screen, number % 4 ? "CW " : "SSB", true);
  }
}

int changedCells(const Screen& before, const Screen& after) {
  int changed = 0;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      if (!(before.cell(row, column) == after.cell(row, column))) ++changed;
    }
  }
  return changed;
}

void report(const char* what, std::size_t bytes, int cells) {
  std::printf("%-34s %6zu bytes %5d changed cells %6.2f bytes/cell\n", what, bytes, cells,
              cells == 0 ? 0.0 : static_cast<double>(bytes) / cells);
}

}  // namespace

int main() {
  const TerminalCapabilities caps = loadTerminalCapabilities("xterm-256color");
  StringSink sink;
  sink.size = TerminalSize{25, 80};
  // As on the program's own terminal: the session turns output processing off.
  TtyDisplay display(sink, caps, GlyphEncoder::utf8(), {.cursorHidden = true, .rawOutput = true});

  const Screen blank;
  Screen screen;
  drawMenu(screen);
  display.present(screen);
  report("menu on a blank terminal", sink.bytes.size(), changedCells(blank, screen));

  sink.bytes.clear();
  display.present(screen);
  const std::size_t unchanged = sink.bytes.size();
  report("unchanged screen", unchanged, 0);

  for (bool distinct : {false, true}) {
    drawListingPage(screen, 1, distinct);
    display.present(screen);
    const Screen firstPage = screen;
    drawListingPage(screen, 20, distinct);
    sink.bytes.clear();
    display.present(screen);
    const int cells = changedCells(firstPage, screen);
    report(distinct ? "listing page, every record new" : "listing page, shared calls/dates",
           sink.bytes.size(), cells);
  }

  if (unchanged != 0) {
    std::printf("FAIL: an unchanged screen must send 0 bytes\n");
    return 1;
  }
  return 0;
}
