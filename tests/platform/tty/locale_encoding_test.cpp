// SPDX-License-Identifier: GPL-3.0-or-later
// What the locale says about characters: how typed bytes are read and how glyphs are sent.
#include "platform/tty/locale_encoding.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/tty/byte_sink.hpp"
#include "platform/tty/tty_display.hpp"
#include "runtime/output/screen.hpp"
#include "support/platform/string_sink.hpp"
#include "support/temp_tree.hpp"

namespace kunnat::platform {

using runtime::GlyphEncoder;
using runtime::KeyDecoderOptions;
using runtime::Screen;

namespace {

using support::StringSink;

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

bool isC1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

// In an 8-bit locale a terminal may take 0x80-0x9F as CSI, OSC, ST and the like: every glyph
// whose locale byte falls there is sent as its stand-in, and nothing the display sends for a
// screen of all 256 glyphs holds such a byte.
TEST(LocaleEncoding, NoC1ControlByteInAnEightBitLocale) {
  support::TempTree locales;
  const struct {
    const char* source;
    const char* charmap;
    std::uint8_t byte;          // a glyph the charset has outside 0x80-0x9F
    std::string_view expected;  // and its byte there
  } charsets[] = {{"fi_FI", "ISO-8859-1", 0x84, "\xE4"},
                  {"ru_RU", "KOI8-R", 0xC4, "-"},  // KOI8-R's own box line is 0x80
                  {"fi_FI", "CP1252", 0x94, "\xF6"}};
  const std::string previousLocale = std::setlocale(LC_CTYPE, nullptr);
  const char* const previousPath = std::getenv("LOCPATH");
  const std::string savedPath = previousPath ? previousPath : "";
  ::setenv("LOCPATH", locales.root().c_str(), 1);
  for (const auto& c : charsets) {
    SCOPED_TRACE(c.charmap);
    const std::string name = std::string(c.source) + "." + c.charmap;
    const std::string build = std::string("localedef -i ") + c.source + " -f " + c.charmap + " '" +
                              (locales.root() / name).string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build << " (the package locales has it)";
    ASSERT_NE(std::setlocale(LC_CTYPE, name.c_str()), nullptr);
    const GlyphEncoder encoder = glyphEncoderForLocale();
    std::setlocale(LC_CTYPE, previousLocale.c_str());

    EXPECT_EQ(encoder.bytes(c.byte), c.expected);
    // The data of the attack: ², ° and ⌡ are ST, OSC and CSI in KOI8-R.
    for (const std::uint8_t byte : {0xFD, 0xF8, 0xF5}) EXPECT_FALSE(encoder.bytes(byte).empty());
    for (int byte = 0; byte < 256; ++byte) {
      for (const unsigned char out : encoder.bytes(static_cast<std::uint8_t>(byte))) {
        EXPECT_FALSE(out < 0x20 || out == 0x7F || isC1(out)) << byte << " sends " << int(out);
      }
    }
    StringSink sink;
    sink.size = TerminalSize{25, 80};
    TtyDisplay display(sink, loadTerminalCapabilities("xterm-256color"), encoder);
    Screen screen;
    for (int byte = 0; byte < 256; ++byte)
      screen.writeCell(1 + byte / 80, 1 + byte % 80, static_cast<std::uint8_t>(byte));
    display.present(screen);
    for (const unsigned char out : sink.bytes) EXPECT_FALSE(isC1(out)) << int(out);
  }
  if (previousPath) {
    ::setenv("LOCPATH", savedPath.c_str(), 1);
  } else {
    ::unsetenv("LOCPATH");
  }
}

}  // namespace
}  // namespace kunnat::platform
