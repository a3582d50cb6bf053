// SPDX-License-Identifier: GPL-3.0-or-later
// The kitty keyboard protocol on the real binary: asked for at start, pushed only where the far
// end offers it, its keys understood, and popped again at every way out, so that no terminal is
// left with it pushed and it is never pushed twice without a pop. The entry's cursor shapes,
// which the same answers and the cursor-style request decide.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <string_view>

#include "e2e/pty_harness.hpp"

namespace kunnat::support {
namespace {

using Answers = PtyOptions::Answers;

constexpr std::string_view push = "\x1b[>1u";
constexpr std::string_view pop = "\x1b[<u";

// The pushes (+) and pops (-) the program wrote, in order.
std::string protocolSwitches(const std::string& output) {
  std::string switches;
  for (std::size_t at = 0; at < output.size(); ++at) {
    if (output.compare(at, push.size(), push) == 0) switches += '+';
    if (output.compare(at, pop.size(), pop) == 0) switches += '-';
  }
  return switches;
}

bool menuShown(PtyHarness& run) { return run.waitForText(23, "versio 02-92"); }

PtyOptions farEnd(Answers answers) {
  PtyOptions options;
  options.answers = answers;
  return options;
}

// Starts the program and waits until it has settled on how the far end sends keys.
void startOn(PtyHarness& run, Answers answers) {
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  EXPECT_NE(run.output().find("\x1b[?u"), std::string::npos) << "the query is asked";
  if (answers == Answers::kitty) {
    ASSERT_TRUE(run.waitFor([](const PtyHarness& h) {
      return h.output().find(push) != std::string::npos;
    })) << "no push after kitty's answer";
  } else {
    run.settle();
  }
}

enum class WayOut { menuExit, sigterm, stopAndContinue, breakSequence };

struct Case {
  const char* what;
  Answers answers;
  WayOut way;
  const char* switches;
};

TEST(KeyboardProtocolE2e, PushedWhereOfferedAndPoppedAtEveryWayOut) {
  const Case cases[] = {
      {"kitty, the menu's exit", Answers::kitty, WayOut::menuExit, "+-"},
      {"kitty, SIGTERM", Answers::kitty, WayOut::sigterm, "+-"},
      // The stop is discarded (the group is orphaned), but the terminal is handed over and
      // taken again all the same.
      {"kitty, a stop and a continue", Answers::kitty, WayOut::stopAndContinue, "+-+-"},
      {"kitty, the break sequence", Answers::kitty, WayOut::breakSequence, "+-"},
      {"xterm-like, the menu's exit", Answers::emulator, WayOut::menuExit, ""},
      {"xterm-like, SIGTERM", Answers::emulator, WayOut::sigterm, ""},
      {"xterm-like, the break sequence", Answers::emulator, WayOut::breakSequence, ""},
      {"no answers, the menu's exit", Answers::none, WayOut::menuExit, ""},
      {"no answers, a stop and a continue", Answers::none, WayOut::stopAndContinue, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyHarness run(KUNNAT_BINARY, farEnd(c.answers));
    startOn(run, c.answers);
    const bool kitty = c.answers == Answers::kitty;
    bool signalled = false;
    switch (c.way) {
      case WayOut::menuExit:
        run.send("5");
        break;
      case WayOut::sigterm:
        ::kill(run.pid(), SIGTERM);
        signalled = true;
        break;
      case WayOut::stopAndContinue:
        ::kill(run.pid(), SIGTSTP);
        run.settle();
        run.send("5");
        break;
      case WayOut::breakSequence: {
        run.send("1abc");
        ASSERT_TRUE(run.waitForText(10, "? abc")) << run.screenText();
        run.send(kitty ? "\x1b[99;5u" : "\x03");  // Ctrl-C
        ASSERT_TRUE(run.waitForText(11, "Hit any key to return to system")) << run.screenText();
        if (kitty) {
          EXPECT_LT(run.output().rfind(pop), run.output().rfind("Hit any key"))
              << "the last key comes in the terminal's plain form";
        }
        run.settle(std::chrono::milliseconds(700));
        run.send("q");
        break;
      }
    }
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value()) << run.screenText();
    EXPECT_EQ(WIFSIGNALED(*status), signalled);
    EXPECT_TRUE(run.modesAsAtStart());
    EXPECT_EQ(protocolSwitches(run.output()), c.switches);
  }
}

// Where the entry has no Ss, the cursor shapes go out as DECSCUSR on a terminal known to take it:
// one whose TERM names kitty, one that answers the protocol's query, or one that answers the
// cursor-style request (DECRQSS), as libvterm does, with the shape it shows (a blinking block, 1),
// which is put back at the end.
TEST(KeyboardProtocolE2e, InsertModeShowsWhereTheTerminalTakesCursorShapes) {
  constexpr std::string_view underline = "\x1b[4 q";
  constexpr std::string_view block = "\x1b[2 q";
  constexpr std::string_view reported = "\x1b[1 q";
  constexpr std::string_view userShape = "\x1b[0 q";
  const struct {
    const char* what;
    const char* term;
    Answers answers;
    bool shapes;
    std::string_view reset;
  } cases[] = {
      {"kitty", "xterm-kitty", Answers::kitty, true, reported},
      {"kitty's TERM, no answers", "xterm-kitty", Answers::none, true, userShape},
      {"an entry without Ss, answers like kitty", "vt100", Answers::kitty, true, reported},
      {"an entry without Ss, answers the cursor-style request", "vt100", Answers::emulator, true,
       reported},
      {"an entry without Ss, no answers", "vt100", Answers::none, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyOptions options = farEnd(c.answers);
    options.environment = {{"TERM", c.term}};
    PtyHarness run(KUNNAT_BINARY, options);
    startOn(run, c.answers);
    run.send("1");
    ASSERT_TRUE(run.waitForText(10, "Lognorm fileen nimi (muista polku)?")) << run.screenText();
    // Each step's bytes, from the previous step's end on.
    std::size_t from = run.output().size();
    const auto step = [&](std::string_view keys, std::string_view shape, ViewCursorShape seen) {
      run.send(keys);
      if (c.shapes) {
        EXPECT_TRUE(run.waitFor([&](const PtyHarness& h) {
          return h.output().find(shape, from) != std::string::npos;
        })) << "no shape after the key";
        EXPECT_EQ(run.cursorShape(), seen);
      } else {
        run.settle();
      }
      from = run.output().size();
    };
    step("\x1b[2~", block, ViewCursorShape::block);  // Ins
    step("\x1b[2~", underline, ViewCursorShape::underline);
    run.send("\r5");
    ASSERT_TRUE(run.waitForExit().has_value());
    const std::string output = run.output();
    if (c.shapes) {
      EXPECT_NE(output.find(c.reset, from), std::string::npos) << "the reset at the end";
    } else {
      for (std::string_view shape : {underline, block, reported, userShape})
        EXPECT_EQ(output.find(shape), std::string::npos);
    }
    EXPECT_TRUE(run.modesAsAtStart());
  }
}

// GNU screen's cvvis (ESC [ 34 l) does not show a hidden cursor: after a stop and continue, which
// hides it, insert mode shows it with cnorm first. Screen is never asked for the cursor style.
TEST(KeyboardProtocolE2e, InsertModeAfterAContinueShowsTheCursorOnScreen) {
  constexpr std::string_view civis = "\x1b[?25l";
  constexpr std::string_view cnorm = "\x1b[34h\x1b[?25h";
  constexpr std::string_view cvvis = "\x1b[34l";
  PtyOptions options;
  options.environment = {{"TERM", "screen"}};
  PtyHarness run(KUNNAT_BINARY, options);
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  EXPECT_EQ(run.output().find("\x1bP$q"), std::string::npos);
  run.send("1");
  ASSERT_TRUE(run.waitForText(10, "Lognorm fileen nimi (muista polku)?")) << run.screenText();
  run.send("\x1b[2~");  // Ins
  ASSERT_TRUE(run.waitFor([&](const PtyHarness& h) { return h.output().ends_with(cvvis); }));

  ::kill(run.pid(), SIGSTOP);
  run.resetModes();
  const std::size_t before = run.output().size();
  ::kill(run.pid(), SIGCONT);
  ASSERT_TRUE(run.waitFor([&](const PtyHarness& h) {
    return h.output().find("Lognorm fileen nimi", before) != std::string::npos &&
           h.output().ends_with(cvvis);
  })) << "no repaint in insert mode after the continue";
  run.settle();
  const std::string after = run.output().substr(before);
  const std::size_t hidden = after.rfind(civis);
  ASSERT_NE(hidden, std::string::npos) << "the continue hides the cursor";
  const std::size_t shown = after.find(cnorm, hidden);
  ASSERT_NE(shown, std::string::npos) << "and it is shown again";
  EXPECT_NE(after.find(cvvis, shown + cnorm.size()), std::string::npos) << "in insert mode's form";
  EXPECT_TRUE(run.cursorVisible());
  run.send("\r5");
  ASSERT_TRUE(run.waitForExit().has_value());
  EXPECT_TRUE(run.modesAsAtStart());
}

TEST(KeyboardProtocolE2e, KeysUnderTheProtocolAreThePcKeys) {
  PtyHarness run(KUNNAT_BINARY, farEnd(Answers::kitty));
  startOn(run, Answers::kitty);
  run.send("1");
  ASSERT_TRUE(run.waitForText(10, "Lognorm fileen nimi (muista polku)?")) << run.screenText();
  // Esc (CSI 27 u) deletes the text at once; Ctrl-Left (CSI 1 ; 5 D) goes back a word; ä is
  // still UTF-8; Ctrl-Enter (CSI 13 ; 5 u) does nothing.
  run.send("junk\x1b[27ub.txt\x1b[1;5D\xc3\xa4\x1b[13;5u\r");
  ASSERT_TRUE(run.waitForText(5, " Lognorm tiedosto b.\xc3\xa4xt")) << run.screenText();
  run.send("5");
  ASSERT_TRUE(run.waitForExit().has_value());
  EXPECT_EQ(protocolSwitches(run.output()), "+-");
}

}  // namespace
}  // namespace kunnat::support
