// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/output/screen.hpp"

#include <gtest/gtest.h>

#include "runtime/failure.hpp"
#include "runtime/output/output_device.hpp"
#include "support/failure_of.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

using support::failureOf;

using support::rowOf;

// After column 80 is written the cursor stays on the same row at fullLineColumn, and the move to
// the next row waits until something more is written or the line is ended.
TEST(ScreenFitRule, AnItemThatFitsExactlyStaysAndOneMoreStartsANewLine) {
  Screen screen;
  screen.moveCursor(1, 71);
  printText(screen, "abcdefghij", false);  // ten characters fill columns 71 to 80
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), fullLineColumn);
  screen.moveCursor(3, 1);
  printText(screen, "old text here", false);
  screen.moveCursor(3, 72);
  // Only nine columns are left from column 72, so the ten characters move down as a whole instead
  // of being split.
  printText(screen, "abcdefghij", false);
  EXPECT_EQ(rowOf(screen, 3), "old text here");  // the rest of the line keeps what it showed
  EXPECT_EQ(rowOf(screen, 4), "abcdefghij");
}

// Empty text fits anywhere, even at column 80. A text longer than a row can never fit, so it is
// broken after 80 characters: 85 give a full row and five on the next.
TEST(ScreenFitRule, EmptyTextNeverStartsANewLineAndLongTextsBreak) {
  Screen screen;
  screen.moveCursor(1, 80);
  printText(screen, "", false);
  EXPECT_EQ(screen.cursorRow(), 1);
  screen.moveCursor(5, 1);
  printText(screen, std::string(85, 'x'),
            false);  // longer than 80 from column 1: no new line first
  EXPECT_EQ(rowOf(screen, 5), std::string(80, 'x'));
  EXPECT_EQ(rowOf(screen, 6), "xxxxx");
}

TEST(ScreenFitRule, MenuPathLineStaysOrMovesByLength) {
  for (const auto& [length, startRow] : {std::pair{43, 5}, {44, 6}, {81, 6}}) {
    Screen screen;
    screen.moveCursor(5, 20);
    printText(screen, " Lognorm tiedosto ", false);
    // The label is 18 characters from column 20, so the path starts at column 38 with 43 columns
    // left. A length of 43 stays, 44 moves to row 6, and 81 moves there first and then wraps its
    // last character to row 7.
    printText(screen, std::string(length, 'p'), true);
    EXPECT_EQ(screen.cell(startRow, startRow == 5 ? 38 : 1).character, 'p') << length;
    if (length == 81) {
      EXPECT_EQ(rowOf(screen, 7), "p");
    }
  }
}

// The full row leaves the cursor on row 1, so the line end makes the only move down. If the 80th
// character had already wrapped, "b" would land on row 3.
TEST(ScreenLineEnd, FullLineThenLineEndLeavesNoEmptyRow) {
  Screen screen;
  printText(screen, std::string(80, 'a'), true);
  printText(screen, "b", false);
  EXPECT_EQ(rowOf(screen, 2), "b");
}

TEST(ScreenLineEnd, ScrollsRowsOneTo24AndKeepsRow25) {
  Screen screen;
  screen.moveCursor(25, 1);
  printText(screen, "status", false);
  // The texts are printed without a line end, so filling row 24 does not scroll the rows already
  // written.
  for (int row = 1; row <= 24; ++row) {
    screen.moveCursor(row, 1);
    printText(screen, "row" + std::to_string(row), false);
  }
  screen.moveCursor(24, 10);
  screen.endLine();
  EXPECT_EQ(rowOf(screen, 1), "row2");
  EXPECT_EQ(rowOf(screen, 23), "row24");
  EXPECT_EQ(rowOf(screen, 24), "");
  EXPECT_EQ(rowOf(screen, 25), "status");
  EXPECT_EQ(screen.cursorRow(), 24);
  screen.moveCursor(25, 7);
  screen.endLine();  // a line end on row 25 scrolls the same rows and lands on row 24
  EXPECT_EQ(rowOf(screen, 1), "row3");
  EXPECT_EQ(rowOf(screen, 25), "status");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// Each case starts on a fresh screen. Tab stops are columns 1, 9, 17 and so on, so a tab from 75
// aims at 81, the full line position. Cursor moves never scroll and do not cross between rows 24
// and 25. The glyph string gives its length because its first byte is zero and would otherwise end
// it.
TEST(ScreenBytes, ControlBytesActAsTheTableSays) {
  struct Case {
    const char* name;
    int row, column;
    std::string bytes;
    int expectRow, expectColumn;
  };
  const Case cases[] = {
      {"tab from 1", 3, 1, "\t", 3, 9},
      {"tab from 8", 3, 8, "\t", 3, 9},
      {"tab from 9 moves at least one", 3, 9, "\t", 3, 17},
      {"tab from 75 to the full line", 3, 75, "\t", 3, 81},
      {"CR advances", 3, 40, "\r", 4, 1},
      {"LF advances", 3, 40, "\n", 4, 1},
      {"VT homes", 3, 40, "\x0b", 1, 1},
      {"right", 3, 40, "\x1c", 3, 41},
      {"right wraps", 3, 80, "\x1c", 4, 1},
      {"right stays on 24", 24, 80, "\x1c", 24, 80},
      {"left", 3, 40, "\x1d", 3, 39},
      {"left wraps", 3, 1, "\x1d", 2, 80},
      {"left stays on row 1", 1, 1, "\x1d", 1, 1},
      {"left stays on row 25", 25, 1, "\x1d", 25, 1},
      {"up", 3, 5, "\x1e", 2, 5},
      {"up stays on 25", 25, 5, "\x1e", 25, 5},
      {"down", 3, 5, "\x1f", 4, 5},
      {"down stays on 24", 24, 5, "\x1f", 24, 5},
      {"bell writes nothing", 3, 5, "\x07", 3, 5},
      {"glyph bytes are written", 3, 5, std::string("\x00\x01\x08\x1b\xff", 5), 3, 10},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.moveCursor(c.row, c.column);
    for (const char b : c.bytes) screen.putByte(static_cast<std::uint8_t>(b));
    EXPECT_EQ(screen.cursorRow(), c.expectRow) << c.name;
    EXPECT_EQ(screen.cursorColumn(), c.expectColumn) << c.name;
  }
}

// The two glyphs take columns 1 and 2, so the tab writes blanks with the current attribute in
// columns 3 to 8 and stops on column 9 without touching that cell.
TEST(ScreenBytes, GlyphsKeepTheirBytesAndTabWritesBlanks) {
  Screen screen;
  screen.setColour(8, 7);
  for (const char b : std::string("\x1b\x84\t", 3)) screen.putByte(static_cast<std::uint8_t>(b));
  EXPECT_EQ(screen.cell(1, 1).character, 0x1b);
  EXPECT_EQ(screen.cell(1, 2).character, 0x84);
  EXPECT_EQ(screen.cell(1, 8), (Cell{' ', 0x78}));
  EXPECT_EQ(screen.cell(1, 9), (Cell{' ', 0x07}));  // untouched
  screen.putByte(0x07);
  // takeBells hands over the count and resets it, so a bell is reported once.
  EXPECT_EQ(screen.takeBells(), 1);
  EXPECT_EQ(screen.takeBells(), 0);
  // A form feed clears the screen, and the blanks take the current attribute, not the default one.
  screen.putByte(0x0c);
  EXPECT_EQ(rowOf(screen, 1), "");
  EXPECT_EQ(screen.cell(1, 1).attribute, 0x78);
}

// The low four bits are the foreground modulo 16, the next three the background modulo 8, and the
// top bit is set for foregrounds from 16 up. For 31 on 1 that is 0x0f, 0x10 and 0x80, together
// 0x9f. Background 8 therefore gives the same attribute as 0.
TEST(ScreenColour, AttributeFromThePair) {
  const struct {
    int foreground, background;
    std::uint8_t attribute;
  } cases[] = {{7, 8, 0x07},   {8, 7, 0x78},  {7, 0, 0x07},
               {15, 15, 0x7f}, {16, 0, 0x80}, {31, 1, 0x9f}};
  for (const auto& c : cases) {
    Screen screen;
    screen.setColour(c.foreground, c.background);
    EXPECT_EQ(screen.attribute(), c.attribute) << c.foreground << "/" << c.background;
  }
}

// setColour changes no cell by itself. It takes effect on what is written afterwards, and
// clearScreen counts as writing all 25 rows.
TEST(ScreenColour, OnlyWrittenCellsTakeTheColour) {
  Screen screen;
  screen.setColour(7, 8);
  screen.clearScreen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.cell(row, 80).attribute, 0x07);
  screen.setColour(8, 7);
  printText(screen, "label", true);
  EXPECT_EQ(screen.cell(1, 5).attribute, 0x78);
  EXPECT_EQ(screen.cell(1, 6).attribute, 0x07);  // a line end does not colour the rest of the row
}

// Arguments must be checked before anything is stored. In the colour calls one value is good and
// the other out of range, so the old foreground 7 at the end shows that the good half was not kept
// either.
TEST(ScreenFailures, RefusedArgumentsChangeNothing) {
  Screen screen;
  screen.moveCursor(4, 4);
  screen.setColour(7, 8);
  for (const auto& [row, column] : {std::pair{26, 1}, {0, 1}, {1, 81}, {1, 0}}) {
    EXPECT_EQ(failureOf([&] { screen.moveCursor(row, column); }), ErrorNumber::illegalFunctionCall);
  }
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 4);
  EXPECT_EQ(failureOf([&] { screen.setColour(32, 0); }), ErrorNumber::illegalFunctionCall);
  EXPECT_EQ(failureOf([&] { screen.setColour(0, 16); }), ErrorNumber::illegalFunctionCall);
  EXPECT_EQ(screen.attribute(), 0x07);
  EXPECT_EQ(screen.foreground(), 7);
}

TEST(ScreenKeyLabels, Row25IsOnlyReachableWhileHidden) {
  Screen screen;
  screen.moveCursor(25, 1);
  screen.setKeyLabelsShown(true);
  EXPECT_EQ(failureOf([&] { screen.moveCursor(25, 1); }), ErrorNumber::illegalFunctionCall);
  EXPECT_EQ(rowOf(screen, 25),
            "1       2       3       4       5       6       7       8       9       10");
  // Clearing the screen keeps the labels. Column 73 holds the first digit of "10", the tenth label
  // in steps of eight columns.
  screen.clearScreen();
  EXPECT_EQ(screen.cell(25, 73).character, '1');
  screen.setKeyLabelsShown(false);
  EXPECT_EQ(rowOf(screen, 25), "");
  // With the labels hidden the row is open again; a Failure thrown here would fail the test.
  screen.moveCursor(25, 1);
}

// The target column is brought into 1 to 80 first: 85 becomes 5, 81 becomes 1, and zero or less
// becomes 1. A target equal to the position moves nothing, and one to the left of it ends the line
// and uses that column on the next row, as with 6 from column 10.
TEST(Tab, MovesWrapsAndEndsTheLineWhenLeftOfThePosition) {
  const struct {
    int start;
    std::int16_t n;
    int row, column;
  } cases[] = {{1, 6, 1, 6},  {6, 6, 1, 6},  {10, 6, 2, 6}, {1, 0, 1, 1},
               {1, -5, 1, 1}, {1, 81, 1, 1}, {1, 85, 1, 5}, {3, 1, 2, 1}};
  for (const auto& c : cases) {
    Screen screen;
    screen.moveCursor(1, c.start);
    tabTo(screen, c.n);
    EXPECT_EQ(screen.cursorRow(), c.row) << c.start << "->" << c.n;
    EXPECT_EQ(screen.cursorColumn(), c.column) << c.start << "->" << c.n;
  }
}

}  // namespace
}  // namespace kunnat::runtime
