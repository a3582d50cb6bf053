// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/shown_controls.hpp"

#include <cstdint>

#include "runtime/text/control_bytes.hpp"
#include "runtime/text/utf8.hpp"

namespace kunnat::runtime {

namespace {

// Makes a line harmless to display by copying it piece by piece and writing control bytes as hex
// escapes. Each round takes one byte, or one whole character in UTF-8, decides whether it is a
// control, then drops it from the front until nothing is left.
constexpr bool isC1(std::uint8_t byte) { return byte >= 0x80 && byte <= 0x9f; }

void appendEscaped(std::string& out, std::string_view bytes) {
  constexpr char hex[] = "0123456789abcdef";
  for (const char c : bytes) {
    // char may be signed; without the cast a byte from 0x80 up could give a negative index into
    // hex.
    const auto byte = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xf];
  }
}

}  // namespace

std::string shownControls(std::string_view line, bool utf8) {
  std::string shown;
  shown.reserve(line.size());
  while (!line.empty()) {
    const auto byte = static_cast<std::uint8_t>(line.front());
    std::size_t length = 1;
    bool control = controlByte::isControl(byte) || (!utf8 && isC1(byte));
    if (utf8 && byte >= 0x80) {
      const Utf8Sequence sequence = decodeUtf8(line);
      if (sequence.kind == Utf8Sequence::Kind::character) {
        length = sequence.length;
        control = sequence.character >= 0x80 && sequence.character <= 0x9f;
      } else {
        // Length stays 1, so decoding resumes at the very next byte: a stray 0x9b becomes "\x9b",
        // while a lone 0xc3 is kept.
        control = isC1(byte);
      }
    }
    if (control) {
      appendEscaped(shown, line.substr(0, length));
    } else {
      shown += line.substr(0, length);
    }
    line.remove_prefix(length);
  }
  return shown;
}

}  // namespace kunnat::runtime
