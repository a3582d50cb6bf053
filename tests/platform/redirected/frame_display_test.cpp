// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/redirected/frame_display.hpp"

#include <gtest/gtest.h>

#include "runtime/output/output_device.hpp"
#include "support/platform/string_sink.hpp"

namespace kunnat::platform {

using runtime::printText;
using runtime::Screen;

namespace {

using support::StringSink;

TEST(FrameDisplay, WritesTheScreenTextOnlyWhenItChanged) {
  Screen screen;
  StringSink sink;
  FrameDisplay display(sink);
  screen.setColour(8, 7);
  printText(screen, "AB  ", true);
  screen.writeCell(2, 3, 0x84);
  screen.writeCell(3, 1, 0x00);
  screen.writeCell(3, 2, 0x1B);
  screen.writeCell(4, 80, 0xFF);
  screen.bell();
  display.present(screen);

  // Blanks at the end of a row are cut, but those before a written cell stay. Code 0 comes out as
  // a space ahead of the arrow in row 3, and 0xFF, as a no-break space, is not cut, so the 79
  // blanks before it in row 4 remain.
  std::string expected = "AB\n  \xC3\xA4\n \xE2\x86\x90\n";
  expected += std::string(79, ' ') + "\xC2\xA0\n";
  for (int row = 5; row <= 25; ++row) expected += "\n";
  expected += "\f\n";
  EXPECT_EQ(sink.bytes, expected);

  // Bells and colours are no text: the same text again writes nothing.
  screen.bell();
  screen.setColour(7, 0);
  screen.writeCell(1, 1, 'A');
  display.present(screen);
  EXPECT_EQ(sink.bytes, expected);

  screen.writeCell(25, 1, 'x');
  display.present(screen);
  // One changed cell writes the whole frame again: the second is the first plus one byte, the x in
  // row 25.
  EXPECT_EQ(sink.bytes.size(), 2 * expected.size() + 1);
  EXPECT_EQ(sink.bytes.substr(sink.bytes.size() - 5), "\nx\n\f\n");
  EXPECT_FALSE(display.interactive());
}

}  // namespace
}  // namespace kunnat::platform
