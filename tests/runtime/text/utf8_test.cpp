// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/utf8.hpp"

#include <gtest/gtest.h>

namespace kunnat::runtime {
namespace {

using Kind = Utf8Sequence::Kind;

// What the key decoder and the ADIF reader rely on: how many bytes a sequence takes, and whether
// it is a character, malformed, or waits for more bytes.
TEST(DecodeUtf8, TakesOneSequenceAndSaysWhatItIs) {
  const struct {
    std::string_view bytes;
    Kind kind;
    std::size_t length;
    char32_t character;
  } cases[] = {
      {"A", Kind::character, 1, U'A'},
      {"\xC3\xA4x", Kind::character, 2, U'\u00E4'},
      {"\xE2\x94\x80", Kind::character, 3, U'\u2500'},
      {"\xF0\x9F\x98\x80", Kind::character, 4, U'\U0001F600'},
      {"\xC3", Kind::incomplete, 1, 0},
      {"\xE2\x94", Kind::incomplete, 2, 0},
      {"\x80", Kind::malformed, 1, 0},
      {"\xC0\x80", Kind::malformed, 1, 0},      // an overlong lead
      {"\xE2x", Kind::malformed, 1, 0},         // cut at its second byte
      {"\xE2\x94x", Kind::malformed, 2, 0},     // cut at its third byte
      {"\xE0\x80\x80", Kind::malformed, 3, 0},  // overlong
      {"\xED\xA0\x80", Kind::malformed, 3, 0},  // a surrogate
      {"\xF4\x90\x80\x80", Kind::malformed, 4, 0},
      {"\xF5\x80\x80\x80", Kind::malformed, 1, 0},
  };
  for (const auto& c : cases) {
    const Utf8Sequence got = decodeUtf8(c.bytes);
    EXPECT_EQ(got.kind, c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
    if (c.kind == Kind::character) {
      EXPECT_EQ(got.character, c.character);
    }
  }
}

TEST(AppendUtf8, EncodesWhatDecodeUtf8Reads) {
  for (const char32_t c : {U'A', U'\u00E4', U'\u2500', U'\U0001F600', U'\U0010FFFF'}) {
    std::string bytes;
    appendUtf8(bytes, c);
    const Utf8Sequence back = decodeUtf8(bytes);
    EXPECT_EQ(back.kind, Kind::character);
    EXPECT_EQ(back.length, bytes.size());
    EXPECT_EQ(back.character, c);
  }
}

}  // namespace
}  // namespace kunnat::runtime
