// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8, both ways: one character to its bytes, and the first character of some bytes. Nothing
// here knows code pages or terminals.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kunnat::runtime {

void appendUtf8(std::string& out, char32_t character);

struct Utf8Sequence {
  enum class Kind {
    character,   // a whole, well-formed character
    malformed,   // no character: a stray byte, a cut sequence, an overlong form, a surrogate
    incomplete,  // the bytes end before the character does
  };
  Kind kind = Kind::malformed;
  // character: the sequence's bytes; malformed: the bytes up to the first that cannot belong to
  // it (at least one); incomplete: every byte given.
  std::size_t length = 0;
  char32_t character = 0;  // for Kind::character
};

// The first character of bytes, which are not empty.
Utf8Sequence decodeUtf8(std::string_view bytes);

}  // namespace kunnat::runtime
