// What the locale says about characters: how typed bytes are read and how glyphs are sent.
#include "platform/tty/locale_encoding.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

namespace kunnat::terminal {
namespace {

TEST(LocaleEncoding, TypedCharactersFollowTheLocale) {
  std::string before = std::setlocale(LC_CTYPE, nullptr);
  KeyDecoderOptions options;
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  useLocaleEncoding(options);
  EXPECT_TRUE(options.utf8);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  useLocaleEncoding(options);
  EXPECT_FALSE(options.utf8);
  EXPECT_EQ(options.singleByteCharacters[0xe4], U'\u00e4');
  std::setlocale(LC_CTYPE, before.c_str());
}

TEST(LocaleEncoding, GlyphsFollowTheLocale) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  const GlyphEncoder ascii = glyphEncoderForLocale();
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const GlyphEncoder utf8 = glyphEncoderForLocale();
  std::setlocale(LC_CTYPE, previous.c_str());

  const struct {
    std::uint8_t byte;
    std::string_view expected;
  } standIns[] = {{'A', "A"},  {0x84, "a"}, {0x94, "o"}, {0xC4, "-"}, {0xB3, "|"},
                  {0xDA, "+"}, {0xDB, "#"}, {0x1B, "<"}, {0x00, " "}};
  for (const auto& c : standIns) EXPECT_EQ(ascii.bytes(c.byte), c.expected) << int(c.byte);
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view out = ascii.bytes(static_cast<std::uint8_t>(byte));
    ASSERT_EQ(out.size(), 1u) << byte;
    EXPECT_TRUE(out[0] >= 0x20 && out[0] < 0x7F) << byte;
  }
  EXPECT_EQ(utf8.bytes(0x94), "\xC3\xB6");
}

}  // namespace
}  // namespace kunnat::terminal
