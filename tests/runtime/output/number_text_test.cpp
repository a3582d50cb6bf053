// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "runtime/output/output_device.hpp"
#include "runtime/output/screen.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

// A value and its expected text, in which a number that is not negative starts with a blank where
// the minus sign would stand.
struct NumberCase {
  float value;
  const char* text;
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, ReadsAsSevenSignificantDigits) {
  EXPECT_EQ(floatText(GetParam().value), GetParam().text);
}

// Whole numbers stay plain up to seven digits, so 9999999 is written out and 1e7 takes an
// exponent. Small ones stay plain while seven decimals hold them: .0000001 fits, but 1.234E-06
// would need nine. Negative zero loses its sign. The tests are named by their index, so a new row
// is best added at the end.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberTextTest,
    ::testing::Values(NumberCase{0.0f, " 0"}, NumberCase{-0.0f, " 0"}, NumberCase{7.0f, " 7"},
                      NumberCase{120.0f, " 120"}, NumberCase{-3.0f, "-3"},
                      NumberCase{0.25f, " .25"}, NumberCase{1e7f, " 1E+07"},
                      NumberCase{9999999.0f, " 9999999"},
                      // The eighth digit 5 rounds up, even where it is exact.
                      NumberCase{10000005.0f, " 1.000001E+07"},
                      NumberCase{16777216.0f, " 1.677722E+07"}, NumberCase{0.1f, " .1"},
                      NumberCase{1.5f, " 1.5"}, NumberCase{123456.7f, " 123456.7"},
                      NumberCase{1234567.8f, " 1234568"}, NumberCase{0.0000001f, " .0000001"},
                      NumberCase{0.00000001f, " 1E-08"}, NumberCase{0.000001234f, " 1.234E-06"},
                      NumberCase{99999992.0f, " 9.999999E+07"}, NumberCase{-2.5e-10f, "-2.5E-10"}),
    [](const auto& test) { return std::to_string(test.index); });

// The cursor starts on a row of 80 columns with just enough room, then with one column too few.
TEST(PrintNumber, CountsTheTrailingBlankInTheFitTest) {
  Screen screen;
  screen.moveCursor(1, 77);
  printNumber(screen, 12.0f);  // " 12 " is 4 characters: exactly fills columns 77 to 80
  EXPECT_EQ(screen.cursorRow(), 1);
  // Columns 78 to 80 would hold " 12" but not the blank behind it, so the whole number moves to
  // row 3.
  screen.moveCursor(2, 78);
  printNumber(screen, 12.0f);
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(support::rowOf(screen, 3), " 12");
}

}  // namespace
}  // namespace kunnat::runtime
