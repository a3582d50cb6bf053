// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tty/terminal_capabilities.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kunnat::platform {
namespace {

// Both halves must match in the same pair, so a sequence that is listed under another key's name
// does not count.
bool hasKey(const TerminalCapabilities& caps, std::string_view bytes, std::string_view name) {
  return std::any_of(caps.keyStrings.begin(), caps.keyStrings.end(),
                     [&](const auto& key) { return key.first == bytes && key.second == name; });
}

TEST(TerminalCapabilities, XtermEntryGivesSixteenColoursInPcOrderAndCursorShapes) {
  const TerminalCapabilities caps = loadTerminalCapabilities("xterm-256color");
  ASSERT_TRUE(caps.fromTerminfo);
  EXPECT_EQ(caps.cursorAddress(1, 1), "\x1b[1;1H");
  // Row comes first and both count from 1, as in the sequence itself.
  EXPECT_EQ(caps.cursorAddress(25, 80), "\x1b[25;80H");
  EXPECT_FALSE(caps.brightIsBold);
  // The PC numbers its colours with blue as 1 and red as 4, ANSI the other way round. Bright ones
  // add 8 to the index and start at 90: 12 is 8 + PC red 4, ANSI red is 1, so 91.
  EXPECT_EQ(caps.pcForeground[1], "\x1b[34m");  // PC blue is ANSI 4
  EXPECT_EQ(caps.pcForeground[6], "\x1b[33m");  // PC brown is ANSI yellow
  EXPECT_EQ(caps.pcForeground[8], "\x1b[90m");
  EXPECT_EQ(caps.pcForeground[12], "\x1b[91m");
  EXPECT_EQ(caps.pcBackground[4], "\x1b[41m");
  EXPECT_EQ(caps.cursorUnderline, "\x1b[4 q");
  EXPECT_EQ(caps.cursorBlock, "\x1b[2 q");
  EXPECT_EQ(caps.cursorShapeReset, "\x1b[0 q");
  EXPECT_TRUE(caps.clearKeepsBackground);
  EXPECT_TRUE(hasKey(caps, "\x1bOP", "kf1"));
  // The up arrow is listed as it comes in application cursor mode, ESC O A; in normal mode it
  // would be ESC [ A.
  EXPECT_TRUE(hasKey(caps, "\x1bOA", "kcuu1"));
  // The 5 in the sequence is the modifier: 1 plus 4 for Ctrl.
  EXPECT_TRUE(hasKey(caps, "\x1b[1;5D", "kLFT5"));
}

TEST(TerminalCapabilities, LinuxConsoleMakesBrightColoursBoldAndShapesWithCvvis) {
  const TerminalCapabilities caps = loadTerminalCapabilities("linux");
  ASSERT_TRUE(caps.fromTerminfo);
  EXPECT_TRUE(caps.brightIsBold);
  // Entry 8 repeats entry 0, so the colour sequence alone cannot tell them apart and bold has to.
  EXPECT_EQ(caps.pcForeground[8], caps.pcForeground[0]);
  EXPECT_TRUE(caps.cursorUnderline.empty());
  EXPECT_FALSE(caps.cursorShowTall.empty());
}

// kitty takes DECSCUSR though Debian's xterm-kitty entry has no Ss (and it may not be installed);
// an entry that knows no shapes, or no entry, sends none.
TEST(TerminalCapabilities, CursorShapesWhereTheTerminalIsKnownToTakeThem) {
  const struct {
    const char* term;
    bool shapes;
  } cases[] = {{"xterm-kitty", true},    {"kitty", true},
               {"xterm-256color", true}, {"vt220", false},
               {"screen", false},        {"linux", false},
               {"dumb", false},          {"no-such-terminal", false}};
  for (const auto& c : cases) {
    const TerminalCapabilities caps = loadTerminalCapabilities(c.term);
    // The three sequences come together or not at all, so an underline is never set without a way
    // to reset it.
    EXPECT_EQ(caps.cursorUnderline, c.shapes ? "\x1b[4 q" : "") << c.term;
    EXPECT_EQ(caps.cursorBlock, c.shapes ? "\x1b[2 q" : "") << c.term;
    EXPECT_EQ(caps.cursorShapeReset, c.shapes ? "\x1b[0 q" : "") << c.term;
  }
}

TEST(TerminalCapabilities, UnknownOrUselessEntriesFallBackToAnsi) {
  // An empty name, an unknown one and an entry without cursor addressing all end in the same
  // usable ANSI set.
  for (std::string_view term : {"", "no-such-terminal-here", "dumb"}) {
    const TerminalCapabilities caps = loadTerminalCapabilities(term);
    EXPECT_FALSE(caps.fromTerminfo) << term;
    EXPECT_EQ(caps.cursorAddress(3, 4), "\x1b[3;4H") << term;
    EXPECT_FALSE(caps.pcForeground[7].empty()) << term;
    // Only an entry that says it cannot address the cursor is one the program refuses.
    EXPECT_EQ(caps.entryCannotAddressCursor, term == "dumb") << term;
  }
  EXPECT_FALSE(loadTerminalCapabilities("xterm-256color").entryCannotAddressCursor);
}

}  // namespace
}  // namespace kunnat::platform
