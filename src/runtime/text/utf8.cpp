// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/utf8.hpp"

#include <cassert>
#include <cstdint>

namespace kunnat::runtime {

// Writes a character as one to four UTF-8 bytes, and reads the first character from a run of
// bytes. decodeUtf8 takes the length from the lead byte, adds six bits for each continuation byte
// and checks the finished value last. No state is kept between calls, so a caller steps through a
// text by the length it gets back.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2302 becomes E2 8C 82: the top four bits go in the lead byte, then six bits in each of the
    // other two.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

Utf8Sequence decodeUtf8(std::string_view bytes) {
  assert(!bytes.empty());
  using Kind = Utf8Sequence::Kind;
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {Kind::character, 1, lead};
  std::size_t length = 0;
  char32_t character = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and a lead above 0xF4 would exceed U+10FFFF, so
  // these count as malformed at once.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07;
  } else {
    return {Kind::malformed, 1};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == bytes.size()) return {Kind::incomplete, k};
    const auto next = static_cast<std::uint8_t>(bytes[k]);
    // The length leaves out the offending byte, which may begin a character itself: E2 41 gives
    // malformed with length 1, and the next call can read the 'A'.
    if ((next & 0xC0) != 0x80) return {Kind::malformed, k};
    character = (character << 6) | (next & 0x3F);
  }
  // Indexed by length: the smallest character that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = character >= smallest[length] && character <= 0x10FFFF &&
                     (character < 0xD800 || character > 0xDFFF);
  if (!valid) return {Kind::malformed, length};
  return {Kind::character, length, character};
}

}  // namespace kunnat::runtime
