// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/shown_controls.hpp"

#include <gtest/gtest.h>

namespace kunnat::runtime {
namespace {

TEST(ShownControls, ControlBytesAreShownAndCharactersKept) {
  const struct {
    std::string_view line;
    bool utf8;
    std::string_view shown;
  } cases[] = {
      {"OHC6.DAT: not found", true, "OHC6.DAT: not found"},
      {"a\x1b[2Jb\tc\nd\x7f", true, "a\\x1b[2Jb\\x09c\\x0ad\\x7f"},
      {std::string_view("x\0y", 3), true, "x\\x00y"},
      {"C:\\LOKI\\loki.adi", true, "C:\\LOKI\\loki.adi"},
      // C1 in UTF-8: U+009B is CSI to a terminal that takes 8-bit controls.
      {"p\xc2\x9b"
       "2J",
       true, "p\\xc2\\x9b2J"},
      {"\xc2\x80\xc2\x9f\xc2\xa0", true, "\\xc2\\x80\\xc2\\x9f\xc2\xa0"},
      // Letters whose second byte lies in 0x80..0x9F are characters, not controls.
      {"\xc3\x84\xc3\x96 k\xc3\xa4y", true, "\xc3\x84\xc3\x96 k\xc3\xa4y"},
      // A raw C1 byte that begins no character, and one left over from a cut sequence.
      {"a\x9b"
       "b\xe2\x9b",
       true, "a\\x9bb\xe2\\x9b"},
      {"\xff\xa0", true, "\xff\xa0"},
      // One byte a character: every byte from 0x80 to 0x9F is a C1 control.
      {"\xc3\x84\x9b\xe4", false, "\xc3\\x84\\x9b\xe4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shownControls(c.line, c.utf8), c.shown) << testing::PrintToString(c.line);
  }
}

}  // namespace
}  // namespace kunnat::runtime
