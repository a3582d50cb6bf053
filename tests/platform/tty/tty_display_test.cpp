// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal display's bytes fed into a real terminal emulator: what a user would see.
#include "platform/tty/tty_display.hpp"

#include <gtest/gtest.h>

#include "runtime/output/output_device.hpp"
#include "support/platform/string_sink.hpp"
#include "support/vterm_view.hpp"

namespace kunnat::platform {

using runtime::Cell;
using runtime::CursorShape;
using runtime::GlyphEncoder;
using runtime::printText;
using runtime::Screen;
using runtime::screenColumns;
using runtime::screenRows;

namespace {

using support::StringSink;

using support::ViewCursorShape;
using support::VtermView;

// Loaded once and handed out by reference, so its address stays the same; the test of the last
// screen compares by that address.
const TerminalCapabilities& xterm() {
  static const TerminalCapabilities caps = loadTerminalCapabilities("xterm-256color");
  return caps;
}

// The whole path of a frame: a test edits `screen`, the display turns the difference into bytes in
// `sink`, and `view` emulates the terminal that gets them. The display keeps using the sink, so a
// test can change `sink.size` later and repaint. The sink is declared before the display and so
// outlives it.
struct Presented {
  explicit Presented(const TerminalCapabilities& caps = xterm(), TerminalSize size = {25, 80},
                     TerminalTakeover takeover = {})
      : view(size.rows, size.columns) {
    sink.size = size;
    // Built here and not in the initialiser list, because the sink must have its size before the
    // display can ask for it.
    display.emplace(sink, caps, GlyphEncoder::utf8(), takeover);
  }
  // Presents and feeds the bytes to the terminal; returns how many were sent.
  std::size_t present() {
    // Emptied first, so that the count and `sink.bytes` cover this present alone and no byte is
    // fed to the terminal twice. Tests that call the display directly have to clear and feed by
    // themselves.
    sink.bytes.clear();
    display->present(screen);
    view.feed(sink.bytes);
    return sink.bytes.size();
  }
  Screen screen;
  StringSink sink;
  std::optional<TtyDisplay> display;
  VtermView view;
};

TEST(TtyDisplay, EveryByteShowsAsItsGlyphAndNoneActsOnTheTerminal) {
  // Bell, backspace, line feed, carriage return and escape are among the bytes: sent raw, they
  // would ring, move the cursor or begin a sequence.
  Presented t;
  const std::uint8_t bytes[] = {0x01, 0x07, 0x08, 0x0A, 0x0D, 0x1B, 0x84,
                                0x94, 0xC4, 0xDB, 0x00, 'x',  0x7F};
  for (int i = 0; i < int(sizeof bytes); ++i) t.screen.writeCell(3, 10 + i, bytes[i]);
  t.present();
  // Nine blanks come first because the writing starts at column 10. Byte 0x00 shows as a blank,
  // between the full block and the x.
  EXPECT_EQ(t.view.rowText(3),
            "         \u263A\u2022\u25D8\u25D9\u266A\u2190\u00E4\u00F6\u2500\u2588 x\u2302");
  EXPECT_EQ(t.view.bells(), 0);
  // Empty rows above and below show that no byte moved the cursor off row 3.
  EXPECT_EQ(t.view.rowText(1), "");
  EXPECT_EQ(t.view.rowText(4), "");
}

TEST(TtyDisplay, ColoursAreTheAttributeBytesAndAlwaysExplicit) {
  // The first two are what setColour takes, the next two what the terminal must show. Foreground
  // 14 is 8 + PC brown 6, ANSI yellow is 3, so 11; foreground 23 is 16 + 7, so colour 7 blinking;
  // background 8 wraps to 0.
  const struct {
    int foreground;
    int background;
    int ansiForeground;
    int ansiBackground;
    bool blink;
  } cases[] = {
      {7, 8, 7, 0, false},    // the program's grey on black
      {8, 7, 8, 7, false},    // the menu's path label
      {15, 1, 15, 4, false},  // PC blue is ANSI 4
      {14, 4, 11, 1, false},  // yellow on red
      {6, 3, 3, 6, false},    // brown on cyan
      {23, 0, 7, 0, true},    // foreground 16 and up blinks
  };
  for (const auto& c : cases) {
    Presented t;
    t.screen.setColour(c.foreground, c.background);
    // Clearing after the colour is set gives it to the whole screen, so the cells without text at
    // (13,40) and (25,80) can be checked too.
    t.screen.clearScreen();
    printText(t.screen, "Ab", false);
    t.present();
    for (auto [row, column] : {std::pair{1, 1}, {1, 2}, {13, 40}, {25, 80}}) {
      const support::CellLook look = t.view.lookAt(row, column);
      // A default colour is whatever the user's terminal is set to, so a right index is not
      // enough: the colour must have been sent.
      EXPECT_FALSE(look.foreground.isDefault);
      EXPECT_FALSE(look.background.isDefault);
      EXPECT_EQ(look.foreground.index, c.ansiForeground)
          << c.foreground << " at " << row << "," << column;
      EXPECT_EQ(look.background.index, c.ansiBackground)
          << c.background << " at " << row << "," << column;
      EXPECT_EQ(look.blink, c.blink);
    }
  }
}

TEST(TtyDisplay, EightColourTerminalShowsBrightForegroundsAsBold) {
  Presented t(loadTerminalCapabilities("linux"));
  // Colour 8 is black made bright, so here it must arrive as index 0 with bold.
  t.screen.setColour(8, 7);
  printText(t.screen, "path", false);
  t.screen.setColour(7, 0);
  printText(t.screen, "menu", false);
  t.present();
  const support::CellLook label = t.view.lookAt(1, 1);
  EXPECT_TRUE(label.bold);
  EXPECT_EQ(label.foreground.index, 0);
  EXPECT_EQ(label.background.index, 7);
  const support::CellLook text = t.view.lookAt(1, 5);
  // Bold has to be switched off again for the next text, or plain grey would turn bright.
  EXPECT_FALSE(text.bold);
  EXPECT_EQ(text.foreground.index, 7);
}

TEST(TtyDisplay, SendsOnlyWhatChanged) {
  Presented t;
  // The last argument ends the line: with true the next text starts on the following row, with
  // false it goes on where this one stopped.
  printText(t.screen, "Workitut kunnat", true);
  t.present();
  // The display remembers what the terminal shows, so an unchanged screen sends no byte at all.
  EXPECT_EQ(t.present(), 0u);

  t.screen.writeCell(10, 40, 'Z');
  const std::size_t oneCell = t.present();
  // The move ESC [10;40H takes 8 bytes and the Z one, 9 in all. The cursor is hidden, so nothing
  // is spent on putting it back.
  EXPECT_LE(oneCell, 10u);
  EXPECT_EQ(t.view.glyphAt(10, 40), U'Z');
  EXPECT_EQ(t.present(), 0u);

  // Rewriting a cell with what it already shows costs nothing either.
  t.screen.writeCell(1, 1, 'W');
  EXPECT_EQ(t.present(), 0u);
  EXPECT_EQ(t.view.rowText(1), "Workitut kunnat");
}

TEST(TtyDisplay, ChangedWordsWithUnchangedBlanksBetweenStayCheap) {
  Presented t;
  printText(t.screen, "001 Aaaaa    OH1AA   1992", false);
  t.present();
  // The first text left the cursor behind itself; going back to column 1 makes the second one
  // overwrite it cell for cell.
  t.screen.moveCursor(1, 1);
  printText(t.screen, "002 Bbbbb    OH2BB   1993", false);
  // The gaps are 4 and 3 blanks wide, while addressing column 14 with ESC [1;14H would take 7
  // bytes, so sending the blanks again is cheaper than jumping over them.
  const std::size_t sent = t.present();
  EXPECT_EQ(t.view.rowText(1), "002 Bbbbb    OH2BB   1993");
  // 25 cells from the first change to the last: one cup, then one byte a cell.
  EXPECT_LE(sent, 8u + 25u);
}

TEST(TtyDisplay, RowsBlankedAfterTextKeepTheScreenColours) {
  Presented t;
  t.screen.setColour(8, 7);
  printText(t.screen, "001  Helsinki                OH2BH          020292     80  CW", true);
  printText(t.screen, "002  Espoo", true);
  t.present();
  t.screen.setColour(7, 0);
  // Each cell changes its colours here, even those that were blank before, so leaving old blanks
  // as they are would keep the light background.
  t.screen.clearScreen();
  printText(t.screen, "003", false);
  t.present();
  EXPECT_EQ(t.view.rowText(1), "003");
  EXPECT_EQ(t.view.rowText(2), "");
  // Just after the new text, inside the old text, beyond its end, and on a row that is now wholly
  // blank.
  for (auto [row, column] : {std::pair{1, 4}, {1, 40}, {1, 80}, {2, 2}}) {
    const support::CellLook look = t.view.lookAt(row, column);
    EXPECT_FALSE(look.background.isDefault) << row << "," << column;
    EXPECT_EQ(look.background.index, 0) << row << "," << column;
    EXPECT_EQ(look.foreground.index, 7) << row << "," << column;
  }
  EXPECT_EQ(t.present(), 0u);
}

TEST(TtyDisplay, BlankEndOfTheScreenGoesWithOneErase) {
  Presented t;
  for (int row = 1; row <= 20; ++row) printText(t.screen, "002  Espoo   OH2BH   020292", true);
  t.present();
  // Thirteen rows of 27 characters become blank, 351 cells. Everything after them is blank
  // already, so one erase to the end of the screen gives the right picture.
  for (int row = 8; row <= 20; ++row) {
    for (int column = 1; column <= 27; ++column) t.screen.writeCell(row, column, ' ');
  }
  const std::size_t sent = t.present();
  EXPECT_NE(t.sink.bytes.find("\x1b[J"), std::string::npos);
  // ESC [8;1H is 6 bytes and the erase 3, so 9 are enough; blanks or an erase for each row would
  // go over the bound.
  EXPECT_LE(sent, 12u);
  EXPECT_EQ(t.view.rowText(7), "002  Espoo   OH2BH   020292");
  EXPECT_EQ(t.view.rowText(8), "");
  EXPECT_EQ(t.view.lookAt(20, 5).background.index, 0);
  // Erased cells take the background in force at the erase, so the screen's own colour must be set
  // before it.
  EXPECT_FALSE(t.view.lookAt(20, 5).background.isDefault);
  EXPECT_EQ(t.present(), 0u);
}

// Row ends blanked with el and the blank rest with one ed: about three bytes a blanked row.
TEST(TtyDisplay, ScreenMostlyReplacedGoesOutAsRowEndsAndOneErase) {
  {
    Presented t;
    for (int row = 1; row <= 24; ++row) printText(t.screen, "Selvomakarti ( RAVIK ) ***", true);
    t.present();
    t.screen.clearScreen();
    t.screen.moveCursor(10, 5);
    printText(t.screen, "Lognorm fileen nimi", false);
    const std::size_t sent = t.present();
    // Overwriting 24 rows of 26 characters with blanks would take 624 bytes.
    EXPECT_LE(sent, 80u);
    EXPECT_EQ(t.view.rowText(1), "");
    EXPECT_EQ(t.view.rowText(10), "    Lognorm fileen nimi");
    EXPECT_EQ(t.present(), 0u);
  }
  {
    // What stays the same before the first change is not sent again.
    Presented t;
    // Only the gap before the bracket differs from the title printed later: the bracket moves from
    // column 24 to 28, so the first 23 columns stay as they are.
    printText(t.screen, "***   Selvomakarti     ( RAVIK ) ***", true);
    for (int row = 2; row <= 20; ++row) printText(t.screen, "1 = Polku lognorm tiedostolle", true);
    t.present();
    t.screen.clearScreen();
    printText(t.screen, "***   Selvomakarti         ( RAVIK ) ***", true);
    t.screen.moveCursor(5, 7);
    // Byte 0x84 is one cell on the screen but two bytes in UTF-8, so the bytes sent outnumber the
    // cells.
    printText(t.screen, "Jos k\x84yt\x84t SULMA:n LOGNORM lokiohjelmaa", false);
    const std::size_t sent = t.present();
    EXPECT_LE(sent, 100u);
    // The title is on the terminal already, so finding it here would mean that the row was sent
    // from its start.
    EXPECT_EQ(t.sink.bytes.find("Selvomakarti"), std::string::npos);
    EXPECT_EQ(t.view.rowText(1), "***   Selvomakarti         ( RAVIK ) ***");
    EXPECT_EQ(t.view.rowText(2), "");
    EXPECT_EQ(t.present(), 0u);
  }
}

TEST(TtyDisplay, ForegroundAndBackgroundChangeAsOneSequence) {
  Presented t;
  t.screen.setColour(7, 0);
  printText(t.screen, "menu ", false);
  t.screen.setColour(8, 7);
  printText(t.screen, "path", false);
  t.screen.setColour(7, 0);
  printText(t.screen, " menu", false);
  t.present();
  // The first colour carries a 0 to reset attributes the terminal may have been left with; later
  // changes go without it.
  EXPECT_NE(t.sink.bytes.find("\x1b[0;37;40m"), std::string::npos);
  EXPECT_NE(t.sink.bytes.find("menu \x1b[90;47mpath"), std::string::npos);
  // The opening sequence has the 0 and cannot match this, so it is the second menu. The colour
  // stands right before the word although the text starts with a blank: column 10 is passed before
  // the colour changes.
  EXPECT_NE(t.sink.bytes.find("\x1b[37;40mmenu"), std::string::npos);
  EXPECT_EQ(t.view.lookAt(1, 6).background.index, 7);
  EXPECT_EQ(t.view.lookAt(1, 10).background.index, 0);
}

TEST(TtyDisplay, BackspaceInAnEntryIsBackBlankBack) {
  Presented t;
  t.screen.moveCursor(10, 5);
  printText(t.screen, "abc", false);
  t.screen.setCursorShape(CursorShape::underline);
  t.present();
  t.screen.writeCell(10, 7, ' ');
  t.screen.moveCursor(10, 7);
  t.present();
  // The terminal's cursor stands at column 8 after abc. The first backspace takes it to 7, the
  // blank wipes the c and moves on to 8, and the second backspace returns it to 7, where the
  // screen has it.
  EXPECT_EQ(t.sink.bytes, "\b \b");
  EXPECT_EQ(t.view.rowText(10), "    ab");
  EXPECT_EQ(t.view.cursorColumn(), 7);
}

TEST(TtyDisplay, CursorTheSessionHidHidesNoMore) {
  StringSink sink;
  sink.size = TerminalSize{25, 80};
  TtyDisplay display(sink, xterm(), GlyphEncoder::utf8(), {.cursorHidden = true});
  Screen screen;
  // A new screen has its cursor hidden, so this first present is where a second hide would show
  // up.
  display.present(screen);
  EXPECT_EQ(sink.bytes.find(xterm().cursorHide), std::string::npos);
}

TEST(TtyDisplay, LastScreenIsNotDrawnOnAnAlternateScreenAboutToBeLeft) {
  // A copy of the same entry with no alternate screen, so that the two runs differ in nothing
  // else.
  TerminalCapabilities noAlternate = xterm();
  noAlternate.alternateScreenOn.clear();
  noAlternate.alternateScreenOff.clear();
  for (const TerminalCapabilities* caps :
       {&xterm(), static_cast<const TerminalCapabilities*>(&noAlternate)}) {
    Presented t(*caps);
    printText(t.screen, "menu", false);
    t.present();
    // Leaves a change not yet shown, so that finish has something to draw.
    t.screen.clearScreen();
    t.sink.bytes.clear();
    t.display->finish(t.screen);
    // Leaving the alternate screen throws its picture away, so nothing is sent there. Without one
    // the last frame stays in the user's sight and has to be drawn.
    EXPECT_EQ(t.sink.bytes.empty(), caps == &xterm());
  }
}

// Random frames of text, blanked stretches, clears and colour changes, each compared cell by cell
// with what the terminal shows: the erase and move choices must never change the picture.
// With output processing off, line feeds may stand for cursor moves down.
TEST(TtyDisplay, RandomFramesShowExactlyTheScreen) {
  for (const bool rawOutput : {false, true}) {
    // Swaps the lowest and highest of the three colour bits: 1 becomes 4, 3 becomes 6, while 2, 5
    // and 7 stay.
    constexpr int ansiOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};
    // A fixed seed gives the same frames on each run, so the frame number in a failure can be
    // reached again.
    std::uint32_t seed = 12345;
    auto next = [&seed](int below) {
      seed = seed * 1103515245u + 12345u;
      // Gives 0 to below - 1. The high bits are taken because the low ones of such a generator
      // repeat after a short period.
      return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(below));
    };
    Presented t(xterm(), {25, 80}, {.rawOutput = rawOutput});
    for (int frame = 0; frame < 300; ++frame) {
      const int edits = 1 + next(12);
      for (int edit = 0; edit < edits; ++edit) {
        switch (next(6)) {
          case 0:
            t.screen.setColour(next(16), next(8));
            // Without the clear the new colour touches only what is written later, so frames come
            // to mix colours.
            if (next(4) == 0) t.screen.clearScreen();
            break;
          case 1:
          case 2:
            // Text starts on row 24 at the latest, so up to 30 characters running over the row's
            // end still have a row below them.
            t.screen.moveCursor(1 + next(24), 1 + next(80));
            printText(t.screen, std::string(1 + next(30), static_cast<char>('A' + next(26))),
                      false);
            break;
          default: {
            const int row = 1 + next(25);
            const int from = 1 + next(80);
            // Half of the time the blanks run to the end of the screen, which invites the large
            // erase; otherwise 1 to 20 cells are blanked in the midst of text.
            const int length = next(2) == 0 ? 80 * 25 : 1 + next(20);
            for (int i = 0; i < length; ++i) {
              // Cells are counted from 0 across the rows: row 2, column 80 gives 159, and the next
              // one, 160, is row 3, column 1.
              const int index = (row - 1) * 80 + from - 1 + i;
              if (index >= 80 * 25) break;
              t.screen.writeCell(index / 80 + 1, index % 80 + 1, ' ');
            }
          }
        }
      }
      t.screen.setCursorShape(next(3) == 0 ? CursorShape::hidden : CursorShape::underline);
      t.present();
      for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
          const Cell cell = t.screen.cell(row, column);
          const support::CellLook look = t.view.lookAt(row, column);
          // Comparing the byte with a Unicode character works because the frames hold only the
          // letters A to Z and blanks, which are the same in both.
          ASSERT_EQ(t.view.glyphAt(row, column), static_cast<char32_t>(cell.character))
              << "frame " << frame << " at " << row << "," << column;
          // The low four bits are the foreground, bright from 8 up, and bits 4 to 6 the
          // background. Attribute 0x1E is foreground 14, ANSI 11, on background 1, ANSI 4.
          const int foreground = cell.attribute & 0x0F;
          ASSERT_EQ(look.foreground.index, ansiOfPc[foreground % 8] + (foreground >= 8 ? 8 : 0))
              << "frame " << frame << " at " << row << "," << column;
          ASSERT_EQ(look.background.index, ansiOfPc[(cell.attribute >> 4) & 7])
              << "frame " << frame << " at " << row << "," << column;
        }
      }
      // A hidden cursor may be left wherever the drawing ended, so its place is compared only when
      // it can be seen.
      if (t.screen.cursorShape() != CursorShape::hidden) {
        ASSERT_EQ(t.view.cursorRow(), t.screen.cursorRow()) << "frame " << frame;
        // After a full row the screen's column can be past 80, where a terminal's cursor cannot
        // stand.
        ASSERT_EQ(t.view.cursorColumn(), std::min(t.screen.cursorColumn(), 80))
            << "frame " << frame;
      }
    }
  }
}

TEST(TtyDisplay, CursorIsHiddenOrShapedOnItsCell) {
  Presented t;
  t.present();
  EXPECT_FALSE(t.view.cursorVisible());

  t.screen.moveCursor(10, 5);
  t.screen.setCursorShape(CursorShape::underline);
  t.present();
  EXPECT_TRUE(t.view.cursorVisible());
  EXPECT_EQ(t.view.cursorShape(), ViewCursorShape::underline);
  EXPECT_EQ(t.view.cursorRow(), 10);
  EXPECT_EQ(t.view.cursorColumn(), 5);

  t.screen.setCursorShape(CursorShape::halfBlock);
  t.present();
  // A terminal has no half block to offer, so the full block stands for it.
  EXPECT_EQ(t.view.cursorShape(), ViewCursorShape::block);

  // The full line state stands on the last column.
  t.screen.moveCursor(2, 1);
  // Eighty characters fill row 2 exactly; the cursor must not slip to row 3.
  printText(t.screen, std::string(80, '-'), false);
  t.present();
  EXPECT_EQ(t.view.cursorRow(), 2);
  EXPECT_EQ(t.view.cursorColumn(), 80);

  t.screen.setCursorShape(CursorShape::hidden);
  t.present();
  EXPECT_FALSE(t.view.cursorVisible());
  EXPECT_EQ(t.present(), 0u);

  // Shown again in the shape it had: cnorm alone.
  t.screen.setCursorShape(CursorShape::halfBlock);
  t.present();
  EXPECT_EQ(t.sink.bytes, xterm().cursorShow);
  EXPECT_TRUE(t.view.cursorVisible());
  EXPECT_EQ(t.view.cursorShape(), ViewCursorShape::block);
}

// The entry of a terminal that answered the kitty keyboard protocol's query may lack Ss.
TEST(TtyDisplay, CursorShapesOnceTheTerminalTurnsOutToTakeThem) {
  Presented t(loadTerminalCapabilities("screen"));
  t.screen.moveCursor(10, 5);
  t.screen.setCursorShape(CursorShape::underline);
  t.present();
  EXPECT_TRUE(t.view.cursorVisible());
  // A space and q end each cursor shape sequence, so their absence means that no shape was sent.
  EXPECT_EQ(t.sink.bytes.find(" q"), std::string::npos);

  t.display->useStandardCursorShapes();
  t.present();
  // The underline was asked for before the terminal was known to take it. It is still owed, and
  // goes out alone with no change to the screen.
  EXPECT_EQ(t.sink.bytes, "\x1b[4 q");
  t.screen.setCursorShape(CursorShape::halfBlock);
  t.present();
  EXPECT_EQ(t.sink.bytes, "\x1b[2 q");
  EXPECT_EQ(t.view.cursorShape(), ViewCursorShape::block);
}

TEST(TtyDisplay, RingsEachPendingBellOnce) {
  Presented t;
  t.screen.bell();
  t.screen.bell();
  t.present();
  EXPECT_EQ(t.view.bells(), 2);
  // The view counts bells from its start, so the total stays 2 only if the first present used up
  // the pending ones.
  t.present();
  EXPECT_EQ(t.view.bells(), 2);
}

TEST(TtyDisplay, SmallTerminalShowsTheNoticeUntilEnlarged) {
  // One row short of the 25 needed.
  Presented t(xterm(), {24, 80});
  printText(t.screen, "menu", false);
  t.present();
  EXPECT_EQ(t.view.rowText(1), "Ikkuna on liian pieni:");
  EXPECT_EQ(t.view.rowText(2), "tarvitaan v\u00E4hint\u00E4\u00E4n 80 x 25 merkki\u00E4.");
  EXPECT_FALSE(t.view.cursorVisible());
  EXPECT_EQ(t.present(), 0u);

  // A new emulator of the larger size stands for the resized window, so all it shows must come
  // from the repaint.
  VtermView enlarged(30, 100);
  t.sink.size = TerminalSize{30, 100};
  t.sink.bytes.clear();
  t.display->repaint(t.screen);
  enlarged.feed(t.sink.bytes);
  EXPECT_EQ(enlarged.rowText(1), "menu");
  EXPECT_EQ(enlarged.rowText(2), "");
  // Beyond the 80x25 screen the terminal stays blank, in the screen's own colours.
  EXPECT_EQ(enlarged.lookAt(28, 95).background.index, 0);
  EXPECT_FALSE(enlarged.lookAt(28, 95).background.isDefault);
}

// While the notice stands, keys are dropped: a bell each, at most as many as a present rings.
TEST(TtyDisplay, HidesTheScreenFromKeysWhileTooSmall) {
  Presented t(xterm(), {20, 60});
  // True before anything has been presented, so keys can be held back from the first one on.
  EXPECT_TRUE(t.display->screenHidden());
  t.present();
  t.sink.bytes.clear();
  t.display->keysDropped(2);
  // The bells go straight to the sink without a present. This call asks for 5 over the limit and
  // rings only the limit; the 2 before it count apart.
  t.display->keysDropped(TtyDisplay::maxBellsPerPresent + 5);
  t.view.feed(t.sink.bytes);
  EXPECT_EQ(t.view.bells(), 2 + TtyDisplay::maxBellsPerPresent);
  EXPECT_EQ(t.view.rowText(1), "Ikkuna on liian pieni:");

  t.sink.size = TerminalSize{25, 80};
  t.display->repaint(t.screen);
  EXPECT_FALSE(t.display->screenHidden());
  // One column short is enough to hide it again, though the rows suffice.
  t.sink.size = TerminalSize{25, 79};
  t.display->repaint(t.screen);
  EXPECT_TRUE(t.display->screenHidden());
}

TEST(TtyDisplay, FramesSupersededByKeysTypedAheadGoOutAsTheLastOne) {
  Presented every;
  Presented latest;
  std::size_t everyBytes = 0;
  std::size_t latestBytes = 0;
  // The display is given the time by its caller, so the test can pass the bound without waiting.
  const std::chrono::steady_clock::time_point start{};
  for (int page = 1; page <= 4; ++page) {
    // Both screens get the same edits; only the way they are presented differs.
    for (Screen* screen : {&every.screen, &latest.screen}) {
      screen->clearScreen();
      for (int row = 1; row <= 19; ++row) {
        screen->moveCursor(row, 1);
        printText(
            *screen,
            std::to_string(page * 100 + row) + " Kunta numero " + std::to_string(page * 19 + row),
            false);
      }
    }
    everyBytes += every.present();
    latest.sink.bytes.clear();
    if (page < 4) {
      // At 1, 2 and 3 ms the frames are still within the bound and are held back.
      latest.display->presentSuperseded(latest.screen, start + std::chrono::milliseconds(page));
      EXPECT_EQ(latest.sink.bytes, "") << "page " << page;
    } else {
      // Goes from the blank screen straight to page 4; the three pages between are never sent.
      latestBytes = latest.present();
    }
  }
  for (int row = 1; row <= screenRows; ++row)
    EXPECT_EQ(latest.view.rowText(row), every.view.rowText(row));
  EXPECT_LT(latestBytes * 2, everyBytes);

  // Not for longer than the bound from the first frame left unshown.
  latest.screen.moveCursor(20, 1);
  printText(latest.screen, "x", false);
  // The present of page 4 ended the earlier hold, so a new one starts here. Had the time still run
  // from 1 ms, the call at exactly the bound would come 1 ms early and send nothing.
  latest.display->presentSuperseded(latest.screen, start);
  EXPECT_EQ(latest.sink.bytes.size(), latestBytes);
  latest.display->presentSuperseded(latest.screen, start + TtyDisplay::supersededFrameBound);
  // The sink still holds page 4, which the terminal has had; only what came after it is fed.
  latest.view.feed(latest.sink.bytes.substr(latestBytes));
  EXPECT_EQ(latest.view.rowText(20), "x");
}

TEST(TtyDisplay, ResizeRepaintsEverything) {
  Presented t;
  printText(t.screen, "kunnat", false);
  t.present();
  // An emulator that has seen nothing: a repaint that relied on what was sent before would leave
  // it empty.
  VtermView fresh;
  t.sink.bytes.clear();
  t.display->repaint(t.screen);
  fresh.feed(t.sink.bytes);
  EXPECT_EQ(fresh.rowText(1), "kunnat");
  // The hidden cursor has to be stated anew as well, not only the text.
  EXPECT_FALSE(fresh.cursorVisible());
}

}  // namespace
}  // namespace kunnat::platform
