// SPDX-License-Identifier: GPL-3.0-or-later
// Text in the locale's encoding as UTF-8: as it is in a UTF-8 locale, and always well-formed, a
// byte the locale cannot read standing as U+FFFD.
#include "platform/locale_text.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kunnat::platform {
namespace {

class LocaleText : public ::testing::Test {
 protected:
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(LocaleText, UnreadableBytesBecomeTheReplacementCharacter) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(utf8FromLocale("Br\xc3\xa4nd\xc3\xb6"), "Br\xc3\xa4nd\xc3\xb6");
  EXPECT_EQ(utf8FromLocale("a\xe4"
                           "b"),
            "a\xef\xbf\xbd"
            "b");
  EXPECT_EQ(utf8FromLocale("cut \xc3"), "cut \xef\xbf\xbd");
  EXPECT_EQ(utf8FromLocale(std::string("a\0b", 3)), "ab");
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(utf8FromLocale("ascii"), "ascii");
  EXPECT_EQ(utf8FromLocale("\xe4"), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace kunnat::platform
