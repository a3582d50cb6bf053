// SPDX-License-Identifier: GPL-3.0-or-later
// What an entry leaves on the screen: the prompt and echo, "Redo from start", the cursor and its
// shape, the window moving up, the key label line, the break sequence and redirected input.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "runtime/failure.hpp"
#include "runtime/keyboard/prompt_line.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

using support::rowOf;

// Keys typed in bursts: the keys of a burst wait together, then the queue is empty; at each wait
// the test may look at the screen before the next burst is typed.
class BurstKeys : public KeySource {
 public:
  explicit BurstKeys(std::vector<std::string> bursts) : bursts_(bursts.begin(), bursts.end()) {}
  // Runs at each blocking wait after the wait is counted and before the next burst is loaded, so
  // it sees the screen exactly as the finished burst left it. It also runs at the wait that then
  // ends in ScriptExhausted.
  std::function<void()> atWait;
  // Counts only blocking calls that found the queue empty. Inside atWait the current wait is
  // already included, so the first callback reads 1.
  int waits = 0;

  // A call that does not block never loads a burst: it returns an empty Text when the queue is
  // empty, which is how the reader learns that a burst has ended. Only a blocking call goes on to
  // the next burst.
  std::optional<Text> next(bool block) override {
    if (waiting_.empty()) {
      if (!block) return Text{};
      ++waits;
      if (atWait) atWait();
      if (bursts_.empty()) throw support::ScriptExhausted{};
      for (auto& k : support::keyScript(bursts_.front())) waiting_.push_back(std::move(k));
      bursts_.pop_front();
    }
    Text k = std::move(waiting_.front());
    waiting_.pop_front();
    return k;
  }
  // Drops just the rest of the burst already loaded. Bursts still in bursts_ stand for keys typed
  // later and survive.
  void discardWaiting() override { waiting_.clear(); }
  bool interactive() const override { return true; }

 private:
  // Scripts not typed yet. Each is split into keys only when a blocking wait takes it.
  std::deque<std::string> bursts_;
  std::deque<Text> waiting_;
};

// A console made of fakes around BurstKeys. Members are constructed in declaration order, so
// console has to stay last, after everything its initializer names.
struct BurstConsole {
  explicit BurstConsole(std::vector<std::string> bursts) : keys(std::move(bursts)) {}
  Screen screen;
  support::RecordingDisplay display;
  BurstKeys keys;
  support::FakeClock clock;
  support::MemoryFiles files;
  Notices notices;
  Console console{screen, display, keys, clock, files, notices};
};

// Cursor place and shape as one comparable value, so a whole series of waits can be checked with a
// single vector comparison.
struct CursorSeen {
  int row;
  int column;
  CursorShape shape;
  bool operator==(const CursorSeen&) const = default;
};

CursorSeen cursorOf(const Screen& screen) {
  return {screen.cursorRow(), screen.cursorColumn(), screen.cursorShape()};
}

TEST(EntryScreen, ShowsThePromptBeforeTheFirstKeyAndEndsTheLineAtEnter) {
  support::FakeConsole fake;
  fake.screen.moveCursor(5, 1);
  fake.keys.type("abc<Enter>");
  EXPECT_EQ(promptLine(fake.console, "Nimi"), "abc");
  EXPECT_EQ(rowOf(fake.screen, 5), "Nimi? abc");
  EXPECT_EQ(cursorOf(fake.screen), (CursorSeen{6, 1, CursorShape::hidden}));
  // The letters and the Enter wait together, so the entry shows just one frame. That frame has
  // blanks where "abc" will go, which proves that the prompt is shown before any key is echoed.
  // Frame rows count from 0, so index 4 is screen row 5.
  ASSERT_EQ(fake.display.frames.size(), 1u);
  EXPECT_EQ(fake.display.frames[0][4].substr(0, 7), "Nimi?  ");
}

// The prompt is not subject to the fit rule of printText: with two columns left it is split as
// "Ni" and "mi? " instead of moving to the next row as a whole.
TEST(EntryScreen, PromptReachingColumn80GoesOnAtColumn1) {
  support::FakeConsole fake;
  fake.screen.moveCursor(1, 79);
  fake.keys.type("x<Enter>");
  promptLine(fake.console, "Nimi");
  EXPECT_EQ(rowOf(fake.screen, 1), std::string(78, ' ') + "Ni");
  EXPECT_EQ(rowOf(fake.screen, 2), "mi? x");

  // A prompt ending on column 80 puts the start cell on column 1 of the next row.
  fake.screen.moveCursor(5, 78);
  fake.keys.type("y<Enter>");
  promptLine(fake.console, "N");
  // rowOf leaves off trailing blanks. The prompt's own blank sits on column 80 here, so it does
  // not appear in the expected text.
  EXPECT_EQ(rowOf(fake.screen, 5), std::string(77, ' ') + "N?");
  EXPECT_EQ(rowOf(fake.screen, 6), "y");
  EXPECT_EQ(fake.screen.cursorRow(), 7);
}

// The comma makes the first line unacceptable. Its Enter moves to row 4, which stays empty, the
// message takes row 5, and the new prompt starts row 6 at column 1 although the first one began at
// column 20.
TEST(EntryScreen, RedoFromStartLeavesAnEmptyRowAndPromptsAgainAtColumn1) {
  support::FakeConsole fake;
  fake.screen.moveCursor(3, 20);
  fake.keys.type("a,b<Enter>cd<Enter>");
  EXPECT_EQ(promptLine(fake.console, "X"), "cd");
  EXPECT_EQ(rowOf(fake.screen, 3), std::string(19, ' ') + "X? a,b");
  EXPECT_EQ(rowOf(fake.screen, 4), "");
  EXPECT_EQ(rowOf(fake.screen, 5), "Redo from start");
  EXPECT_EQ(rowOf(fake.screen, 6), "X? cd");
  EXPECT_EQ(fake.screen.cursorRow(), 7);
}

// Four bursts give four waits. An empty prompt still writes "? ", so entry starts at column 3;
// "abc" moves the cursor to 6, Ins changes the shape and not the place, and "d" moves it to 7.
TEST(EntryScreen, CursorShapeFollowsInsertModeAndKeysTypedSlowlyShowOneByOne) {
  BurstConsole c({"abc", "<Ins>", "d", "<Enter>"});
  std::vector<CursorSeen> seen;
  c.keys.atWait = [&] { seen.push_back(cursorOf(c.screen)); };
  promptLine(c.console, "");
  EXPECT_EQ(seen, (std::vector<CursorSeen>{{1, 3, CursorShape::underline},
                                           {1, 6, CursorShape::underline},
                                           {1, 6, CursorShape::halfBlock},
                                           {1, 7, CursorShape::halfBlock}}));
  // One frame is shown per wait, even when only the cursor shape changed. Index 1 is therefore the
  // state after "abc", and index 3 the state after "d".
  ASSERT_EQ(c.display.frames.size(), 4u);
  EXPECT_EQ(c.display.frames[1][0].substr(0, 6), "? abc ");
  EXPECT_EQ(c.display.frames[3][0].substr(0, 7), "? abcd ");
  EXPECT_EQ(c.screen.cursorShape(), CursorShape::hidden);
}

// "? " and 78 characters fill row 24 to column 80, leaving no cell for the cursor. The window
// moves up one row, so the text is on row 23 and the cursor on row 24 at the second wait.
TEST(EntryScreen, TextFillingTheLastRowMovesTheWindowUpForTheCursor) {
  BurstConsole c({std::string(78, 'x'), "<Enter>"});
  printText(c.screen, "marker", false);
  c.screen.moveCursor(24, 1);
  std::vector<CursorSeen> seen;
  c.keys.atWait = [&] { seen.push_back(cursorOf(c.screen)); };
  promptLine(c.console, "");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], (CursorSeen{24, 1, CursorShape::underline}));
  // The Enter on row 24 moved the window once more.
  EXPECT_EQ(rowOf(c.screen, 22), "? " + std::string(78, 'x'));
  EXPECT_EQ(rowOf(c.screen, 23), "");
  EXPECT_EQ(rowOf(c.screen, 1), "");
  EXPECT_EQ(cursorOf(c.screen), (CursorSeen{24, 1, CursorShape::hidden}));
}

// The first text row holds 77 characters after "P? " and the remaining 8 need a new row, so the
// start cell moves from row 24 to row 23. Home must follow it there: the "z" replaces the first
// "y" on row 23. Enter on that row then reaches row 24 without another scroll, which leaves the
// marker on row 1.
TEST(EntryScreen, TextPastTheBottomScrollsWithItsStartCell) {
  support::FakeConsole fake;
  fake.screen.moveCursor(2, 1);
  printText(fake.screen, "marker", false);
  fake.screen.moveCursor(24, 1);
  fake.keys.type(std::string(85, 'y') + "<Home>z<Enter>");
  promptLine(fake.console, "P");
  EXPECT_EQ(rowOf(fake.screen, 1), "marker");
  EXPECT_EQ(rowOf(fake.screen, 23), "P? z" + std::string(76, 'y'));
  EXPECT_EQ(rowOf(fake.screen, 24), std::string(8, 'y'));
}

// 78 of the 90 characters fit on row 10 and 12 go to row 11. Home puts the cursor back on row 10,
// so Enter lands on row 11, on top of the entry's own text, and does not erase it.
TEST(EntryScreen, LineEndAtEnterStartsFromTheCursorRow) {
  support::FakeConsole fake;
  fake.screen.moveCursor(10, 1);
  fake.keys.type(std::string(90, 'y') + "<Home><Enter>");
  promptLine(fake.console, "");
  EXPECT_EQ(cursorOf(fake.screen), (CursorSeen{11, 1, CursorShape::hidden}));
  EXPECT_EQ(rowOf(fake.screen, 11), std::string(12, 'y'));
}

// Each script shortens or clears the entry, or puts in control characters. Cells that the shorter
// text no longer covers must be blanked, on the second row too when 90 characters had wrapped. The
// control character literal is split before "b" because b is a hex digit and would be read into
// the \x7f escape.
TEST(EntryScreen, RedrawBlanksTheOldEndAndShowsControlCharactersAsGlyphs) {
  const struct {
    std::string script;
    std::string row1;
    std::string row2;
  } cases[] = {
      {"abcdef<Home><Del>", "? bcdef", ""},
      {"abcdef<Esc>", "?", ""},
      {std::string(90, 'w') + "<Home><Ctrl-E>", "?", ""},
      {std::string(90, 'w') + "<Esc>v", "? v", ""},
      {"a<Ctrl-A><Ctrl-Z><Ctrl-Bs>b",
       "? a\x01\x1a\x7f"
       "b",
       ""},
      {"a<Bs>", "?", ""},
  };
  for (const auto& [script, row1, row2] : cases) {
    support::FakeConsole fake;
    fake.keys.type(script + "<Enter>");
    promptLine(fake.console, "");
    EXPECT_EQ(rowOf(fake.screen, 1), row1) << script;
    EXPECT_EQ(rowOf(fake.screen, 2), row2) << script;
  }
}

// The colour serves as a tracer. It changes at the second wait, after "abc" was drawn with
// attribute 0x07, so a cell with 0x78 was written later. Only the new "d" in column 6 may have it.
TEST(EntryScreen, RedrawStartsAtTheFirstChangedPosition) {
  BurstConsole c({"abc", "<End>d<Enter>"});
  c.keys.atWait = [&] {
    if (c.keys.waits == 2) c.screen.setColour(8, 7);
  };
  promptLine(c.console, "");
  for (int column = 3; column <= 5; ++column) EXPECT_EQ(c.screen.cell(1, column).attribute, 0x07);
  EXPECT_EQ(c.screen.cell(1, 6), (Cell{'d', 0x78}));
}

TEST(EntryScreen, CtrlTSwitchesTheKeyLabelLineForTheRestOfTheRun) {
  // Label k starts at index (k - 1) * 8. Each number replaces as many blanks as it has digits, so
  // the line stays 80 characters long and can be compared with the untrimmed rowText.
  std::string labels(80, ' ');
  for (int k = 1; k <= 10; ++k)
    labels.replace((k - 1) * 8, std::to_string(k).size(), std::to_string(k));
  support::FakeConsole fake;
  // Three presses of a switch leave the labels on, and none of them adds a character to the entry.
  fake.keys.type("<Ctrl-T>a<Ctrl-T><Ctrl-T>b<Enter>");
  EXPECT_EQ(promptLine(fake.console, ""), "ab");
  EXPECT_EQ(fake.screen.rowText(25), labels);
  EXPECT_EQ(labels.substr(72, 3), "10 ");
  // Neither the end of an entry nor a cleared screen resets the switch, so a single further press
  // turns the labels off.
  fake.screen.clearScreen();
  fake.keys.type("<Ctrl-T><Enter>");
  promptLine(fake.console, "");
  EXPECT_FALSE(fake.screen.keyLabelsShown());
  EXPECT_EQ(rowOf(fake.screen, 25), "");
}

// Left puts the cursor inside the text, yet the break mark goes after the last character and
// overwrites nothing. The first wait loads the burst with Ctrl-C and the second is the one for the
// closing key, so "r" is never asked for.
TEST(BreakSequence, OnATerminalWaitsForOneKeyAndEnds) {
  BurstConsole c({"abc<Left><Ctrl-C>zz", "q", "r"});
  c.screen.moveCursor(4, 1);
  try {
    promptLine(c.console, "");
    FAIL() << "no break";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(rowOf(c.screen, 4), "? abc*Break*");
  EXPECT_EQ(rowOf(c.screen, 5), "Hit any key to return to system");
  EXPECT_EQ(cursorOf(c.screen), (CursorSeen{6, 1, CursorShape::hidden}));
  EXPECT_EQ(c.keys.waits, 2);  // the "q" ended it; the "zz" typed before were discarded
  // The fake clock has left its starting point, so time passes during the break on a terminal.
  // With redirected input it must not move at all.
  EXPECT_GT(c.clock.now(), std::chrono::steady_clock::time_point{});
  EXPECT_EQ(c.display.frames.back()[3].substr(0, 13), "? abc*Break* ");
}

TEST(BreakSequence, WithRedirectedInputEndsAfterTheBreakMark) {
  Screen screen;
  support::RecordingDisplay display;
  support::ScriptedKeys keys("abc<Left><Ctrl-C>def", false);
  support::FakeClock clock;
  support::MemoryFiles files;
  Notices notices;
  Console console{screen, display, keys, clock, files, notices};
  EXPECT_THROW(promptLine(console, ""), ProgramExit);
  EXPECT_EQ(rowOf(screen, 1), "? abc*Break*");
  EXPECT_EQ(rowOf(screen, 2), "");
  // "? abc*Break*" is 12 characters, so the cursor rests on column 13: no line end and no message
  // follow the mark.
  EXPECT_EQ(screen.cursorColumn(), 13);
  EXPECT_EQ(clock.now(), std::chrono::steady_clock::time_point{});
  EXPECT_EQ(keys.waiting(), 0u);
}

// The bytes 0x0A and 0xFD add nothing to the entry and 0x08 takes back the "d", which leaves
// "abc". The second entry gets "xyz" and then the end of input without an Enter, so it fails and
// does not return the partial text.
TEST(RedirectedInput, BytesActAsKeysAndTheEndFailsTheEntry) {
  Screen screen;
  support::RecordingDisplay display;
  support::ScriptedKeys keys("ab<x0A>c<xFD>d<x08><Enter>xyz", false);
  keys.endInputAfterScript();
  support::FakeClock clock;
  support::MemoryFiles files;
  Notices notices;
  Console console{screen, display, keys, clock, files, notices};
  EXPECT_EQ(promptLine(console, ""), "abc");
  try {
    promptLine(console, "");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), ErrorNumber::inputPastEndOfFile);
  }
}

}  // namespace
}  // namespace kunnat::runtime
