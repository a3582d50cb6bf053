// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/district_choice.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace kunnat::loading {
namespace {

using support::rowOf;

TEST(ChooseDistrict, OnlyADigitKeyContinues) {
  support::FakeConsole fake;
  fake.keys.type("a<Enter><Up><F1><Esc> 7<x84>9");
  ProgramState state;
  chooseDistrict(fake.console, state);
  EXPECT_EQ(state.districtDigit, "7");
  EXPECT_EQ(fake.keys.waiting(), 2u);  // the keys after the digit are left for later
  // One wait per key, each with the prompt and no echo of what was pressed.
  ASSERT_EQ(fake.display.frames.size(), 7u);
  for (const auto& frame : fake.display.frames) {
    EXPECT_EQ(frame[9], Text(24, ' ') + "Piirinumero > " + Text(42, ' '));
    EXPECT_EQ(frame[10], Text(80, ' '));
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowOf(fake.screen, row), "") << row;
  EXPECT_EQ(fake.screen.cursorRow(), 1);
}

}  // namespace
}  // namespace kunnat::loading
