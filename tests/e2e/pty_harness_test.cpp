// SPDX-License-Identifier: GPL-3.0-or-later
// The harness on a plain shell script: it must show what a terminal shows and pass keys on.
#include "e2e/pty_harness.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace kunnat::support {
namespace {

// Runs small shell scripts under PtyHarness and checks the screen, keys, terminal modes, exit
// status and timeouts it reports. A script reaches the shell through -c, and a test first waits
// for the text its script prints last, because the cells and the cursor show only what has been
// read so far.
PtyOptions shellScript(std::string script) {
  PtyOptions options;
  options.arguments = {"-c", std::move(script)};
  return options;
}

TEST(PtyHarness, ShowsGlyphsColoursAndTakesKeys) {
  PtyHarness run(
      "/bin/sh",
      shellScript("printf '\\033[2;5H\\033[31;47mHi\\033[m \\342\\230\\272 %s' \"$TERM\"; "
                  "read line; printf '\\033[4;1Hgot:%s' \"$line\"; exit 3"));
  ASSERT_TRUE(run.waitForText(2, "xterm-256color")) << run.screenText();
  // The script starts at row 2, column 5, so four blanks lead; "Hi" fills columns 5 and 6, and the
  // reset after it makes column 7 default again.
  EXPECT_EQ(run.rowText(2), "    Hi \u263A xterm-256color");
  EXPECT_EQ(run.cellColours(2, 5).foreground.index, 1);
  EXPECT_EQ(run.cellColours(2, 5).background.index, 7);
  EXPECT_TRUE(run.cellColours(2, 7).background.isDefault);

  run.send("abc\r");
  ASSERT_TRUE(run.waitForText(4, "got:abc")) << run.screenText();
  const std::optional<int> status = run.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 3);
  EXPECT_TRUE(run.modesAsAtStart());
}

TEST(PtyHarness, SeesModeChangesCursorAndTimesOut) {
  PtyHarness run("/bin/sh",
                 shellScript("stty -echo -icanon; printf '\\033[?25l\\033[10;20Hx'; sleep 5"));
  ASSERT_TRUE(run.waitForText(10, "x"));
  EXPECT_FALSE(run.cursorVisible());
  EXPECT_EQ(run.cursorRow(), 10);
  // The x printed in column 20 moves the cursor on to 21.
  EXPECT_EQ(run.cursorColumn(), 21);
  EXPECT_FALSE(run.modesAsAtStart());
  // The script's five-second sleep outlasts both short timeouts.
  EXPECT_FALSE(run.waitForText(1, "never", PtyHarness::Timeout{200}));
  EXPECT_FALSE(run.waitForExit(PtyHarness::Timeout{100}).has_value());
}

TEST(PtyHarness, AMissingProgramExitsWith127) {
  PtyHarness run("/no/such/program");
  const std::optional<int> status = run.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 127);
}

}  // namespace
}  // namespace kunnat::support
