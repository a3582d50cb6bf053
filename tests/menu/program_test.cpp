// SPDX-License-Identifier: GPL-3.0-or-later
// The start sequence, the main menu and its commands, and the restart, driven by key scripts.
#include "menu/program.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace kunnat::menu {
namespace {

using support::rowOf;

// Each wait for a key records the screen as a frame, so frame(0) is the menu at its first wait and
// the tests count waits to find a later one. Frame rows count from 0, while rowOf and cell count
// from 1.
class ProgramTest : public ::testing::Test {
 protected:
  support::FakeConsole fake;
  support::MemoryPrinterBackend printerBackend;
  // Declared after the backend, which must exist before the printer is built on it.
  runtime::Printer printer{printerBackend};

  // For runProgram to return, the script must end with 5 at the menu; one that runs out throws
  // ScriptExhausted.
  void run(std::string_view keys) {
    fake.keys.type(keys);
    runProgram(fake.console, printer);
  }
  const std::vector<runtime::Text>& frame(std::size_t i) const { return fake.display.frames.at(i); }
  static std::string trimmed(std::string row) { return support::withoutTrailingBlanks(row); }
};

TEST_F(ProgramTest, StartSequenceDrawsTheMenuInItsColours) {
  run("5");
  const auto& menu = frame(0);
  EXPECT_EQ(trimmed(menu[0]), "                  ***   Selvomakarti     ( RAVIK ) ***");
  EXPECT_EQ(menu[0].substr(0, 55), "                  ***   Selvomakarti     ( RAVIK ) *** ");
  EXPECT_EQ(trimmed(menu[1]), "                 ======================================");
  EXPECT_EQ(trimmed(menu[4]), "                    Lognorm tiedosto");
  EXPECT_EQ(trimmed(menu[7]), std::string(19, ' ') + "1 = Polku lognorm tiedostolle");
  EXPECT_EQ(trimmed(menu[9]), std::string(19, ' ') + "2 = Workitut kunnat ruudulle");
  EXPECT_EQ(trimmed(menu[11]), std::string(19, ' ') + "3 = Loki paperille");
  EXPECT_EQ(trimmed(menu[13]), std::string(19, ' ') + "4 = Pieni helppi");
  EXPECT_EQ(trimmed(menu[15]), std::string(19, ' ') + "5 = Exit");
  EXPECT_EQ(trimmed(menu[22]), std::string(59, ' ') + "versio 02-92");
  for (int row : {3, 4, 6, 7, 9, 11, 13, 15, 17, 18, 19, 20, 21, 22, 24, 25}) {
    EXPECT_EQ(trimmed(menu[row - 1]), "") << row;
  }
  // Key 5 clears the screen in the program's colours.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowOf(fake.screen, row), "");
  // This cell was the first of the path label, drawn in 0x78, so clearing resets the colours as
  // well as the characters.
  EXPECT_EQ(fake.screen.cell(5, 20).attribute, 0x07);
}

TEST_F(ProgramTest, PathLabelIsDarkGreyOnGreyOnlyWhereWritten) {
  fake.keys.type("<Ctrl-A>");  // ignored, so the menu stays for the look below
  // With no 5 in the script the wait throws, which leaves the menu on the screen to be looked at.
  EXPECT_THROW(run(""), support::ScriptExhausted);
  for (int column = 1; column <= 80; ++column) {
    // 18 cells: the 16 characters of "Lognorm tiedosto" and a blank on each side.
    const bool label = column >= 20 && column <= 37;
    EXPECT_EQ(fake.screen.cell(5, column).attribute, label ? 0x78 : 0x07) << column;
  }
  EXPECT_EQ(fake.screen.cell(1, 1).attribute, 0x07);
}

TEST_F(ProgramTest, OtherKeysAreIgnoredWithoutARedraw) {
  run("x0<F1><Up><Ctrl-C><Enter>65");
  // Eight keys, eight waits: seven ignored keys and the 5 that ends the program.
  ASSERT_EQ(fake.display.frames.size(), 8u);
  for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(frame(i), frame(0)) << i;
}

TEST_F(ProgramTest, PathEntryShowsThePathOnTheMenu) {
  run("1  C:\\LOGNORM\\LOKI.DAT  <Enter>5");
  // Frame 0 is the menu, 1 the question, which takes the whole typed line, and 2 the menu again.
  // There the path's leading blanks are gone; trimmed() would hide any at its end.
  const auto& entry = frame(1);
  EXPECT_EQ(trimmed(entry[9]), "    Lognorm fileen nimi (muista polku)?");
  EXPECT_EQ(trimmed(frame(2)[4]), "                    Lognorm tiedosto C:\\LOGNORM\\LOKI.DAT");
}

TEST_F(ProgramTest, LongPathStartsOnTheNextRowInThePathColours) {
  // The path would start in column 38, after the label, which leaves 43 columns; 44 characters do
  // not fit, so it moves whole to row 6.
  const std::string path(44, 'p');
  run("1" + path + "<Enter>5");
  const auto& menu = frame(2);
  EXPECT_EQ(trimmed(menu[4]), "                    Lognorm tiedosto");
  EXPECT_EQ(trimmed(menu[5]), path);
}

TEST_F(ProgramTest, RefusedPathIsAskedForAgainAndAnEmptyPathClearsIt) {
  run("1old<Enter>1a,b<Enter><Enter>5");
  EXPECT_EQ(trimmed(frame(2)[4]), "                    Lognorm tiedosto old");
  // The comma gets "a,b" refused, and the next Enter answers the repeated question with an empty
  // path. The message may be in whichever frame, so all are searched.
  bool redo = false;
  for (const auto& f : fake.display.frames) redo = redo || trimmed(f[11]) == "Redo from start";
  EXPECT_TRUE(redo);
  EXPECT_EQ(trimmed(fake.display.frames.back()[4]), "                    Lognorm tiedosto");
}

TEST_F(ProgramTest, HelpScreenUntilAnyKey) {
  run("4<F5>5");
  const auto& help = frame(1);
  EXPECT_EQ(trimmed(help[0]), "                  ***   Selvomakarti         ( RAVIK ) ***");
  EXPECT_EQ(help[1].substr(0, 74), "    " + std::string(70, '='));
  EXPECT_EQ(help[4].substr(0, 69),
            "      Jos k\x84yt\x84t SULMA:n LOGNORM lokiohjelmaa kuntaty\x94skentelyyn, ja ");
  EXPECT_EQ(trimmed(help[6]),
            "      ohjelmalla saat listauksen workituista kunnista. Ohjelma k\x84ytt\x84\x84");
  EXPECT_EQ(trimmed(help[8]), "");
  EXPECT_EQ(trimmed(help[12]), "      Jos korjailet tiedostoja laita viimeiseksi merkki *");
  EXPECT_EQ(trimmed(help[17]), std::string(24, ' ') + " 73's de Tavo, RAVIK");
  const std::size_t lengths[] = {69, 69, 70, 36, 0, 71, 44, 58, 57};
  for (int row = 5; row <= 13; ++row) {
    const std::string& text = help[row - 1];
    // Rows 5 and 8 count one blank at the end that the search passes over: row 5 ends in "ja ", 68
    // + 1 = 69. On the empty row 9 the search gives npos, and adding 1 wraps it to 0.
    EXPECT_EQ(text.find_last_not_of(' ') + 1 + (row == 5 || row == 8 ? 1 : 0), lengths[row - 5])
        << row;
  }
  EXPECT_EQ(frame(2), frame(0));  // any key, even a function key, returns to the menu
}

class ProgramInFolderTest : public ProgramTest {
 protected:
  // Without this file command 2 would stop at the missing municipalities and not reach the log.
  void SetUp() override { fake.files.write("OHC6.DAT", "601Alaj\x84rvi\r\n*\r\n"); }
};

TEST_F(ProgramInFolderTest, MissingLogRestartsWithAnEmptyPath) {
  run("1puuttuu.txt<Enter>26<Enter>5");
  // The last frame is the menu waiting for 5, so the message is the one before it.
  const auto& message = fake.display.frames.at(fake.display.frames.size() - 2);
  EXPECT_EQ(trimmed(message[9]), std::string(27, ' ') + "Tiedostoa 'puuttuu.txt' Ei l\x94ydy");
  EXPECT_EQ(trimmed(message[19]), std::string(34, ' ') + "<< Enter >>");
  EXPECT_EQ(fake.display.frames.back(), frame(0));  // the start sequence again, path empty
}

TEST_F(ProgramInFolderTest, KeysTypedAheadAnswerTheNextWaits) {
  // date, time, call, blank, sent, received, band, mode, blank, municipality
  fake.files.write("loki.txt",
                   "221222"
                   "1234"
                   "OH6AA     "
                   " "
                   "599"
                   "599"
                   "  7"
                   "CW  "
                   " "
                   "601"
                   "\r\n");
  // After the path, 2 asks for the report on the screen, 6 picks the district, x leaves the
  // listing and 5 the program. The printer must stay unopened throughout.
  run("1loki.txt<Enter>26x5");
  EXPECT_EQ(printerBackend.opens, 0);
  const auto& listing = fake.display.frames.at(fake.display.frames.size() - 2);
  EXPECT_EQ(listing[0].substr(0, 13), "601  Alaj\x84rvi");
  EXPECT_EQ(listing[0].substr(29, 10), "OH6AA     ");
  // Unlike after a missing log, the path is still set.
  EXPECT_EQ(trimmed(fake.display.frames.back()[4]),
            "                    Lognorm tiedosto loki.txt");
}

}  // namespace
}  // namespace kunnat::menu
