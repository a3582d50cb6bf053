// SPDX-License-Identifier: GPL-3.0-or-later
// The printed log sheet: the title and ready prompts, the page heads, one line per municipality
// and the new-paper pause between pages (where the printer takes paper put in by hand). It sends no
// form feed or reset of its own; the paper is changed by hand. A printer fault is shown on the
// screen and ends the sheet; it never retries.
#include "reports/printed_sheet.hpp"

#include "loading/enter_notice.hpp"
#include "loading/load_for_report.hpp"
#include "reports/match.hpp"
#include "runtime/failure.hpp"
#include "runtime/keyboard/keyboard.hpp"
#include "runtime/keyboard/prompt_line.hpp"

namespace kunnat::reports {

using loading::fieldOf;
using runtime::Printer;
using runtime::printText;
using runtime::Screen;
using runtime::tabTo;
using runtime::Text;

namespace logRecord = loading::logRecord;
namespace municipalityEntry = loading::municipalityEntry;

namespace {

constexpr int promptRow = 10;
constexpr int promptColumn = 10;
// The sheet prints the first twelve characters of a municipality's name.
constexpr int nameWidth = 12;

constexpr const char* titlePrompt = "Lokilehden otsikko ";
constexpr const char* readyPrompt = " Printteri valmis      ( K )     ( Paluu = 0 ) ";
constexpr const char* newPaperPrompt = " Laita uusi paperi printteriin   ( K ) kun ok";
constexpr const char* faultLabel = " Printterivirhe: ";

constexpr const char* header = "    Date      Time  Call            Snt   Rcd   MHz   Mode  OHC";
constexpr const char* headerRule =
    "    ------------------------------------------------------------------------";
// A municipality with no contact takes its fields from this, so every field shows dots.
const Text notWorked(77, '.');

// Closes the sheet's channel when the sheet is left before its end, by a fault or an exception: a
// port that holds the sheet back drops it rather than finish half of it. A second fault while
// closing is not reported: the first one is already on its way to the user.
class ChannelGuard {
 public:
  explicit ChannelGuard(Printer& printer) : printer_(printer) {}
  ChannelGuard(const ChannelGuard&) = delete;
  ChannelGuard& operator=(const ChannelGuard&) = delete;
  ~ChannelGuard() {
    if (!printer_.isOpen()) return;
    try {
      printer_.abandonPrinter(sheetChannel);
    } catch (const runtime::Failure&) {
    }
  }

 private:
  Printer& printer_;
};

void showPrompt(Screen& screen, const char* prompt) {
  screen.clearScreen();
  screen.moveCursor(promptRow, promptColumn);
  printText(screen, prompt, true);
}

bool isK(const Text& key) { return key == "K" || key == "k"; }

// True for K or k, false for 0; every other key is ignored.
bool readyToPrint(runtime::Console& console) {
  showPrompt(console.screen, readyPrompt);
  for (;;) {
    const Text key = runtime::waitKey(console);
    if (isK(key)) return true;
    if (key == "0") return false;
  }
}

void waitForNewPaper(runtime::Console& console) {
  showPrompt(console.screen, newPaperPrompt);
  while (!isK(runtime::waitKey(console))) {
  }
  console.screen.clearScreen();
}

void printPageHead(Printer& printer, const Text& title) {
  tabTo(printer, 24);
  printText(printer, title, true);
  printText(printer, "", true);
  printText(printer, "", true);
  printText(printer, header, true);
  printText(printer, headerRule, true);
}

void printMunicipalityLine(Printer& printer, const Text& record, const Text& entry) {
  tabTo(printer, 5);
  printText(printer, loading::dottedDate(record), false);
  tabTo(printer, 15);
  printText(printer, fieldOf(record, logRecord::time), false);
  tabTo(printer, 21);
  printText(printer, fieldOf(record, logRecord::call), false);
  tabTo(printer, 37);
  printText(printer, fieldOf(record, logRecord::sent), false);
  tabTo(printer, 43);
  printText(printer, fieldOf(record, logRecord::received), false);
  tabTo(printer, 49);
  printText(printer, fieldOf(record, logRecord::band), false);
  tabTo(printer, 55);
  printText(printer, fieldOf(record, logRecord::mode), false);
  tabTo(printer, 61);
  printText(printer, fieldOf(entry, municipalityEntry::number), false);
  tabTo(printer, 65);
  printText(printer, fieldOf(entry, {municipalityEntry::nameStart, nameWidth}), true);
}

void printPages(runtime::Console& console, Printer& printer, const loading::ProgramState& state,
                const Text& title) {
  printPageHead(printer, title);
  int lineCounter = 0;
  for (const Text& entry : state.municipalities) {
    // Counted before the terminator test: a district that fills its last page exactly still
    // gets a pause and a fresh, empty page head.
    if (++lineCounter > sheetLinesPerPage) {
      if (printer.paperByHand()) waitForNewPaper(console);
      printer.paperChanged();
      printPageHead(printer, title);
      lineCounter = 1;
    }
    if (runtime::textEquals(entry, loading::terminator)) break;
    const Text* record = lastMatch(state, entry);
    printMunicipalityLine(printer, record ? *record : notWorked, entry);
  }
}

void showPrinterFault(runtime::Console& console, const runtime::Failure& failure) {
  Screen& screen = console.screen;
  screen.clearScreen();
  screen.moveCursor(promptRow, promptColumn);
  printText(screen, faultLabel, false);
  printText(screen, runtime::errorMessage(failure.number()), true);
  loading::waitAtEnterNotice(console);
}

}  // namespace

void runPrintedSheet(runtime::Console& console, Printer& printer, loading::ProgramState& state,
                     const runtime::LogRules& rules) {
  console.screen.clearScreen();
  if (!loading::loadForReport(console, state, rules)) return;
  console.screen.moveCursor(promptRow, promptColumn);
  const Text title = runtime::promptLine(console, titlePrompt);
  printSheet(console, printer, state, title);
}

void printSheet(runtime::Console& console, Printer& printer, const loading::ProgramState& state,
                const Text& title) {
  if (!readyToPrint(console)) return;
  console.screen.clearScreen();
  // Declared before the try so that a fault's message is shown while the channel is still open,
  // and the channel is closed after the user has seen it.
  ChannelGuard guard(printer);
  try {
    printer.openPrinter(sheetChannel);
    printer.setTitle(title);
    printPages(console, printer, state, title);
    printer.closePrinter(sheetChannel);
  } catch (const runtime::Failure& failure) {
    showPrinterFault(console, failure);
  }
}

}  // namespace kunnat::reports
