// SPDX-License-Identifier: GPL-3.0-or-later
// The code page 437 tables. The ASCII stand-ins are for terminals in a locale without the glyphs
// (a plain C locale over a serial line); they aim at a readable screen, not at a faithful one.
#include "runtime/text/cp437.hpp"

#include <string_view>

#include "runtime/text/control_bytes.hpp"
#include "runtime/text/utf8.hpp"

namespace kunnat::runtime {
namespace {

// Maps code page 437 bytes to Unicode and back, and prepares the bytes that draw each glyph on a
// terminal. cp437Glyph is the common base: utf8FromCp437 and both GlyphEncoder builders start from
// its answer. A builder fills all 256 entries at once, so drawing later is a plain lookup.
// encodedBy tests what the given encoding returns and falls back to asciiStandIn, whose tables run
// parallel to the glyph tables.
constexpr std::array<char32_t, 32> lowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// clang-format off
constexpr std::array<char32_t, 128> highGlyphs = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

constexpr std::string_view lowStandIns = " oo*****#o#mfdd*><|!PS_|^v><L-^v";
// Each piece of 16 characters stands for one row of highGlyphs, so the index is the byte less
// 0x80: 0x80 (Ç) gives 'C', 0xB3 (a vertical line) gives '|', 0xE1 (ß) gives 'B'.
constexpr std::string_view highStandIns =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><||/~o..vn2# ";
static_assert(lowStandIns.size() == 32 && highStandIns.size() == 128);

// Outside UTF-8 the bytes 0x80-0x9F are the C1 controls (CSI, OSC, ST ...) to a terminal in 8-bit
// mode, whatever letter the character set puts there.
bool safeForTerminal(std::string_view bytes) {
  // unsigned char matters: where plain char is signed, bytes from 0x80 up would be negative and
  // the range test below would go wrong.
  for (unsigned char byte : bytes) {
    if (controlByte::isControl(byte) || (byte >= 0x80 && byte <= 0x9F)) return false;
  }
  // An empty answer means that the encoding lacks the glyph, so it is turned down like one with a
  // control byte.
  return !bytes.empty();
}

}  // namespace

char32_t cp437Glyph(std::uint8_t byte) {
  if (byte < 0x20) return lowGlyphs[byte];
  // This has to come before the ASCII case below, which would return 0x7F unchanged, as the
  // control character DEL.
  if (byte == 0x7F) return U'\u2302';
  if (byte < 0x80) return byte;
  return highGlyphs[byte - 0x80];
}

std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and never end the loop.
  // The byte follows from the place in the table: U+00E9 is found at index 2 and gives 0x82.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (highGlyphs[byte - 0x80] == character) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

std::string utf8FromCp437(std::string_view cp437) {
  std::string out;
  // A lower bound only: a glyph takes one to three bytes in UTF-8, so box drawing makes the string
  // grow beyond it.
  out.reserve(cp437.size());
  for (const char c : cp437) appendUtf8(out, cp437Glyph(static_cast<std::uint8_t>(c)));
  return out;
}

char asciiStandIn(std::uint8_t character) {
  if (character < 0x20) return lowStandIns[character];
  if (character == 0x7F) return '^';
  if (character < 0x80) return static_cast<char>(character);
  return highStandIns[character - 0x80];
}

GlyphEncoder GlyphEncoder::utf8() {
  GlyphEncoder encoder;
  for (int byte = 0; byte < 256; ++byte) {
    // The test in encodedBy would be wrong here: Ç is C3 87 in UTF-8, and 0x87 is an ordinary
    // continuation byte there, not a C1 control.
    appendUtf8(encoder.glyphs_[byte], cp437Glyph(static_cast<std::uint8_t>(byte)));
  }
  return encoder;
}

GlyphEncoder GlyphEncoder::encodedBy(const std::function<std::string(char32_t)>& encode) {
  GlyphEncoder encoder;
  for (int byte = 0; byte < 256; ++byte) {
    const auto character = static_cast<std::uint8_t>(byte);
    std::string& out = encoder.glyphs_[byte];
    out = encode(cp437Glyph(character));
    if (!safeForTerminal(out)) out.assign(1, asciiStandIn(character));
  }
  return encoder;
}

}  // namespace kunnat::runtime
