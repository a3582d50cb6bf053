// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/text.hpp"

#include <gtest/gtest.h>

#include "runtime/failure.hpp"
#include "support/failure_of.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

using namespace std::string_literals;

// Positions count from 1. A start past the end or a length of 0 gives an empty text, and a length
// beyond the end is cut: mid("abcdef", 2, 10) gives the five bytes left.
TEST(TextFunctions, CutAndClip) {
  struct Case {
    Text got;
    Text expected;
  };
  const Case cases[] = {
      {mid("abcdef", 4), "def"},    {mid("abcdef", 7), ""},
      {mid("abcdef", 1), "abcdef"}, {mid("abcdef", 2, 10), "bcdef"},
      {mid("abcdef", 2, 0), ""},    {mid("abcdef", 6, 1), "f"},
      {mid("abcdef", 9, 2), ""},    {mid("", 1, 3), ""},
      {left("ab", 3), "ab"},        {left("abc", 0), ""},
      {left("abc", 2), "ab"},       {mid("a\0b"s, 2, 2), "\0b"s},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(TextFunctions, LengthAndEquality) {
  EXPECT_EQ(textLength(""), 0);
  EXPECT_EQ(textLength("\0\x48"s), 2);  // an extended key text
  // Every byte counts, past a NUL too (extended key texts), and the compare neither trims nor
  // folds letter case.
  EXPECT_FALSE(textEquals("\0\x48"s, "\0\x50"s));
  EXPECT_TRUE(textEquals("\0\x48"s, "\0\x48"s));
  EXPECT_FALSE(textEquals("k", "K"));
  EXPECT_FALSE(textEquals("abc", "abc "));
}

TEST(TextFunctions, AllDigits) {
  EXPECT_TRUE(allDigits("0"));
  EXPECT_TRUE(allDigits("20240101"));
  EXPECT_FALSE(allDigits(""));
  EXPECT_FALSE(allDigits(" 601"));
  EXPECT_FALSE(allDigits("60a"));
  // The literal is in two pieces because "\x001" would be read as one hex escape; the s suffix
  // keeps the bytes after the NUL, so the NUL is what must fail the check.
  EXPECT_FALSE(
      allDigits("6\x00"
                "1"s));
}

// ASCII letters only: code page 437's letters keep their case, as the old logs' compares did.
TEST(TextFunctions, CaseBlindCompareAndTrim) {
  EXPECT_TRUE(equalsIgnoringCase("20m", "20M"));
  EXPECT_TRUE(equalsIgnoringCase("Notes", "NOTES"));
  // The small and the capital of one letter (ä and Ä) in code page 437.
  EXPECT_FALSE(equalsIgnoringCase("\x84", "\x8e"));
  EXPECT_FALSE(equalsIgnoringCase("EOR", "EOH"));
  EXPECT_FALSE(equalsIgnoringCase("EO", "EOR"));
  EXPECT_EQ(asciiUpper("kunnat_n\x84"), "KUNNAT_N\x84");
  EXPECT_EQ(trimBlanks("  a b  "), "a b");
  EXPECT_EQ(trimBlanks("   "), "");
  // Only blanks are trimmed: the tab stays, and would also shield blanks behind it.
  EXPECT_EQ(trimBlanks("\ta "), "\ta");
}

TEST(TextFunctions, IllegalArgumentsFailWithFive) {
  const auto number = [](auto&& action) { return support::failureOf(action); };
  // A start below 1 fails, unlike a start past the end, which gives an empty text. The lambdas
  // drop the result, as only the failure counts.
  EXPECT_EQ(number([] { mid("abc", 0, 1); }), ErrorNumber::illegalFunctionCall);
  EXPECT_EQ(number([] { mid("abc", 1, -1); }), ErrorNumber::illegalFunctionCall);
  EXPECT_EQ(number([] { mid("abc", 0); }), ErrorNumber::illegalFunctionCall);
  EXPECT_EQ(number([] { left("abc", -1); }), ErrorNumber::illegalFunctionCall);
}

}  // namespace
}  // namespace kunnat::runtime
