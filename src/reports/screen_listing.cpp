// SPDX-License-Identifier: GPL-3.0-or-later
// The screen listing: one row per municipality with its last matching contact, 19 rows a page,
// then the worked count. It only draws into the screen model; the screen is shown at each key wait,
// so a page reaches the terminal whole. It does not load anything itself beyond loadForReport.
#include "reports/screen_listing.hpp"

#include "loading/load_for_report.hpp"
#include "reports/match.hpp"
#include "runtime/keyboard/keyboard.hpp"

namespace kunnat::reports {

using loading::fieldOf;
namespace logRecord = loading::logRecord;
namespace municipalityEntry = loading::municipalityEntry;
using runtime::printNumber;
using runtime::printText;
using runtime::Screen;
using runtime::tabTo;
using runtime::Text;

namespace {

constexpr int rowsPerPage = 19;
constexpr int nameColumn = 6;
constexpr int matchColumn = 30;
constexpr int dateColumn = 45;
constexpr int bandColumn = 55;
constexpr int modeColumn = 60;
// Columns 30 to 65: as wide as the widest match a row can show.
constexpr int matchWipeWidth = 36;
// The listing shows the first three characters of the mode.
constexpr loading::RecordField listedMode{logRecord::mode.start, 3};

constexpr const char* continues = "                              >>>> Jatkuu...<<<<";
constexpr const char* rule = "--------------------------------------------------------------------";
constexpr const char* totalLabel = "Workittuja kuntia yht. ";
constexpr const char* totalTail = " kpl              >>>> Enter <<<<";

void pagePause(runtime::Console& console) {
  Screen& screen = console.screen;
  // The pause lines follow wherever the last row left the cursor, as the rows drew it.
  for (int i = 0; i < 3; ++i) printText(screen, "", true);
  printText(screen, continues, true);
  runtime::waitKey(console);
  screen.clearScreen();
}

// Drawn over the name from column 30 on, as every match would be: the one left standing is the
// last in the log, so only that one is drawn.
void drawMatch(Screen& screen, int row, const Text& record) {
  screen.moveCursor(row, matchColumn);
  printText(screen, Text(matchWipeWidth, ' '), true);
  screen.moveCursor(row, matchColumn);
  printText(screen, fieldOf(record, logRecord::call), false);
  tabTo(screen, dateColumn);
  printText(screen, fieldOf(record, logRecord::date), false);
  tabTo(screen, bandColumn);
  printText(screen, fieldOf(record, logRecord::band), false);
  tabTo(screen, modeColumn);
  printText(screen, fieldOf(record, listedMode), true);
}

void summary(runtime::Console& console, int worked) {
  Screen& screen = console.screen;
  printText(screen, "", true);
  printText(screen, rule, true);
  printText(screen, "", true);
  printText(screen, totalLabel, false);
  printNumber(screen, static_cast<float>(worked));
  printText(screen, totalTail, true);
  runtime::waitKey(console);
}

}  // namespace

void runScreenListing(runtime::Console& console, loading::ProgramState& state,
                      const runtime::LogRules& rules) {
  if (!loading::loadForReport(console, state, rules)) return;
  showListing(console, state);
}

void showListing(runtime::Console& console, const loading::ProgramState& state) {
  Screen& screen = console.screen;
  screen.clearScreen();
  int row = 0;
  int worked = 0;
  for (const Text& entry : state.municipalities) {
    if (runtime::textEquals(entry, loading::terminator)) break;
    if (++row > rowsPerPage) {
      pagePause(console);
      row = 1;
    }
    screen.moveCursor(row, 1);
    printText(screen, fieldOf(entry, municipalityEntry::number), false);
    tabTo(screen, nameColumn);
    printText(screen, runtime::mid(entry, municipalityEntry::nameStart), false);

    if (const Text* record = lastMatch(state, entry)) {
      drawMatch(screen, row, *record);
      ++worked;
    }
  }
  summary(console, worked);
}

}  // namespace kunnat::reports
