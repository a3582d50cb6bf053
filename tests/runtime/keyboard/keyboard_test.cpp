// SPDX-License-Identifier: GPL-3.0-or-later
// Key waits and the frames they show: a key typed ahead supersedes the frame before it.
#include "runtime/keyboard/keyboard.hpp"

#include <gtest/gtest.h>

#include "runtime/keyboard/prompt_line.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

TEST(WaitKey, AKeyTypedAheadSupersedesTheFrameAndOneAwaitedDoesNot) {
  support::FakeConsole fake;
  fake.keys.type("ab");
  EXPECT_EQ(waitKey(fake.console), "a");
  EXPECT_EQ(waitKey(fake.console), "b");
  EXPECT_EQ(fake.display.supersededFrames, 2);
  EXPECT_THROW(waitKey(fake.console), support::ScriptExhausted);
  EXPECT_EQ(fake.display.frames.size(), 3u);
  EXPECT_EQ(fake.display.supersededFrames, 2);
}

TEST(WaitKey, AnEntryTypedAheadShowsOnlyItsFirstFrameAsSuperseded) {
  support::FakeConsole fake;
  fake.keys.type("abc<Enter>");
  EXPECT_EQ(promptLine(fake.console, "Nimi"), "abc");
  EXPECT_EQ(fake.display.supersededFrames, 1);
  EXPECT_EQ(fake.display.frames.size(), 1u);
}

}  // namespace
}  // namespace kunnat::runtime
