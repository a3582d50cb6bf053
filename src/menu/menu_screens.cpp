// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu/menu_screens.hpp"

#include <string_view>

#include "runtime/keyboard/keyboard.hpp"
#include "runtime/keyboard/prompt_line.hpp"
#include "runtime/output/output_device.hpp"

namespace kunnat::menu {

using runtime::printText;

namespace {

// Code page 437 texts: \x84 is ä and \x94 is ö.
constexpr std::string_view menuBanner = "                  ***   Selvomakarti     ( RAVIK ) *** ";
constexpr std::string_view menuRule = "                 ======================================";
constexpr std::string_view pathLabel = " Lognorm tiedosto ";
constexpr std::string_view versionLine = "versio 02-92";

// Holds a view and not a copy, so whatever text is placed here must outlive the table; the string
// literals below do.
struct PlacedText {
  int row;
  std::string_view text;
};

// The digits are only shown here: runMenu compares the pressed key with its own "1" to "5", so
// renumbering a command means changing both places.
constexpr PlacedText commandLines[] = {
    {8, "1 = Polku lognorm tiedostolle"},
    {10, "2 = Workitut kunnat ruudulle"},
    {12, "3 = Loki paperille"},
    {14, "4 = Pieni helppi"},
    {16, "5 = Exit"},
};
constexpr int commandColumn = 20;

constexpr std::string_view helpBanner =
    "                  ***   Selvomakarti         ( RAVIK ) ***";
constexpr std::string_view helpRule =
    "    ======================================================================";
// A hex escape takes in every hex digit after it, so a \x84 followed by a digit or a letter from a
// to f needs the literal split there, as in "\x84" "a".
constexpr std::string_view helpLines[] = {
    "      Jos k\x84yt\x84t SULMA:n LOGNORM lokiohjelmaa kuntaty\x94skentelyyn, ja ",
    "      laitat NOTE-sarakkeeseen ensimm\x84iseksi kuntanumeron, niin t\x84ll\x84",
    "      ohjelmalla saat listauksen workituista kunnista. Ohjelma k\x84ytt\x84\x84",
    "      samaa tiedostoa kuin lognorm. ",
    "",
    "      Kuntatiedostot ovat normaaleja ASCII-tiedostoja joita voi korjata",
    "      jos kuntanumerointiin tulee muutoksia.",
    "      Ohjelma tarvitsee toimiakseen tiedostot OHC0 - OHC9.",
    "      Jos korjailet tiedostoja laita viimeiseksi merkki *",
};
constexpr std::string_view signOff = " 73's de Tavo, RAVIK";

constexpr std::string_view pathPrompt = "Lognorm fileen nimi (muista polku)";

}  // namespace

// Draws the state as it stands and reads no key; runMenu calls it again after each command, which
// is how a newly typed log path comes into view.
void drawMainMenu(runtime::Screen& screen, const loading::ProgramState& state) {
  screen.clearScreen();
  printText(screen, menuBanner, true);
  printText(screen, menuRule, true);
  for (const auto& line : commandLines) {
    screen.moveCursor(line.row, commandColumn);
    printText(screen, line.text, true);
  }
  // The path line at row 5 has its own colours. The normal pair must be set again after it,
  // because runMenu sets it once before its loop and the later screens would otherwise keep the
  // path's colours.
  screen.setColour(pathForeground, pathBackground);
  screen.moveCursor(5, 20);
  printText(screen, pathLabel, false);
  printText(screen, state.logPath, true);
  screen.setColour(textForeground, textBackground);
  screen.moveCursor(23, 60);
  printText(screen, versionLine, true);
}

// Stores whatever promptLine returns without looking for the file; should promptLine throw, the
// assignment never happens and the old path stays.
void runPathEntry(runtime::Console& console, loading::ProgramState& state) {
  console.screen.clearScreen();
  console.screen.moveCursor(10, 5);
  state.logPath = runtime::promptLine(console, pathPrompt);
}

void runHelpScreen(runtime::Console& console) {
  runtime::Screen& screen = console.screen;
  screen.clearScreen();
  printText(screen, helpBanner, true);
  printText(screen, helpRule, true);
  screen.moveCursor(5, 1);
  // Starting at row 5, the nine lines reach row 13, which leaves room before the sign-off at row
  // 18; a longer text must end above that row.
  for (const auto line : helpLines) printText(screen, line, true);
  screen.moveCursor(18, 25);
  printText(screen, signOff, true);
  // The key is dropped here, so pressing "5" to leave the help does not also end the program.
  runtime::waitKey(console);
}

}  // namespace kunnat::menu
