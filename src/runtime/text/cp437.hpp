// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437 as the terminal shows it: every byte's glyph as a Unicode character, the way back
// for typed characters, and the bytes that draw each glyph in a given encoding. Pure tables: which
// encoding the locale has is the platform's to find out; nothing here knows cells or escapes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kunnat::runtime {

// The glyph of a byte: 0x00 is a blank, 0x01-0x1F and 0x7F are the PC's symbols (☺ ... ▼, ⌂),
// never control characters.
char32_t cp437Glyph(std::uint8_t byte);

// The byte a typed character stands for: printable ASCII and 0x80-0xFF only, since nobody types
// the control symbols; std::nullopt for a character code page 437 lacks.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// Code page 437 text in UTF-8, every byte as its glyph.
std::string utf8FromCp437(std::string_view cp437);

// The bytes to send for each of the 256 glyphs. Whatever the locale, no entry holds a byte below
// 0x20 or the byte 0x7F, and outside UTF-8 none holds a byte from 0x80 to 0x9F (the C1 controls),
// so data can never act on the terminal.
class GlyphEncoder {
 public:
  static GlyphEncoder utf8();
  // Each glyph as encode gives it (the empty string where the encoding lacks it); where that is
  // empty or holds a C0 or C1 control byte, the plain ASCII stand-in.
  static GlyphEncoder encodedBy(const std::function<std::string(char32_t)>& encode);

  std::string_view bytes(std::uint8_t character) const { return glyphs_[character]; }

 private:
  GlyphEncoder() = default;
  std::array<std::string, 256> glyphs_;
};

// A plain ASCII character that looks most like the glyph: '+' for box corners, '-', '|', '#' for
// blocks, the base letter for accented ones.
char asciiStandIn(std::uint8_t character);

}  // namespace kunnat::runtime
