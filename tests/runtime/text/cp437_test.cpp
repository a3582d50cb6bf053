// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kunnat::runtime {
namespace {

// Bytes below 0x20 and 0x7F have symbols of their own on the PC screen instead of acting as
// controls, and 0x00 shows as a blank.
TEST(Cp437Glyph, EveryKindOfByteHasItsPcGlyph) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'}, {0x0D, U'\u266A'},
      {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x41, U'A'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x84, U'\u00E4'}, {0x8E, U'\u00C4'}, {0x94, U'\u00F6'}, {0x99, U'\u00D6'}, {0xB3, U'\u2502'},
      {0xC4, U'\u2500'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFD, U'\u00B2'}, {0xFF, U'\u00A0'},
  };
  // The cast makes a failure print the byte as a number; a uint8_t would be streamed as a
  // character.
  for (const auto& c : cases) EXPECT_EQ(cp437Glyph(c.byte), c.glyph) << int(c.byte);
}

// The round trip also proves that no two bytes in this range share a glyph. 0x7F is left out
// because its glyph counts as a control symbol, which has no way back.
TEST(Cp437FromUnicode, TypedCharactersGoBackToTheirByte) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    EXPECT_EQ(cp437FromUnicode(cp437Glyph(static_cast<std::uint8_t>(byte))), byte) << byte;
  }
  // Control symbols are never typed, and a character the code page lacks has no byte.
  EXPECT_EQ(cp437FromUnicode(U'\u263A'), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(U'\u2190'), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(U'\u20AC'), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(U'\t'), std::nullopt);
}

// A raw 0x1B would start a control sequence on a terminal, so it must go out as the three bytes of
// its arrow glyph.
TEST(GlyphEncoder, Utf8GivesEachGlyphAndNeverAControlByte) {
  const GlyphEncoder encoder = GlyphEncoder::utf8();
  EXPECT_EQ(encoder.bytes(0x84), "\xC3\xA4");
  EXPECT_EQ(encoder.bytes(0x1B), "\xE2\x86\x90");
  EXPECT_EQ(encoder.bytes(0xC4), "\xE2\x94\x80");
  EXPECT_EQ(encoder.bytes(0x00), " ");
  for (int byte = 0; byte < 256; ++byte) {
    // Bytes of multibyte sequences are 0x80 and above. In a signed char they would be negative and
    // fail the comparison, hence unsigned char.
    for (unsigned char out : encoder.bytes(static_cast<std::uint8_t>(byte))) {
      EXPECT_TRUE(out >= 0x20 && out != 0x7F) << byte;
    }
  }
}

}  // namespace
}  // namespace kunnat::runtime
