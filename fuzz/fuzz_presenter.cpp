// SPDX-License-Identifier: GPL-3.0-or-later
// The presenter under arbitrary screen changes. After each present a real terminal emulator fed
// what was sent must show the model: every cell's glyph, colours and blink; and nothing sent may
// hold a control byte but ESC, the bell and the short cursor moves (BS, LF, CR) of the terminal's
// description, so no data byte can act on the terminal.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/tty/byte_sink.hpp"
#include "platform/tty/terminal_capabilities.hpp"
#include "platform/tty/tty_display.hpp"
#include "runtime/output/output_device.hpp"
#include "runtime/output/screen.hpp"
#include "runtime/text/cp437.hpp"
#include "support/platform/string_sink.hpp"
#include "support/vterm_view.hpp"

namespace {

using namespace kunnat::runtime;
using kunnat::platform::loadTerminalCapabilities;
using kunnat::platform::TerminalCapabilities;
using kunnat::platform::TerminalSize;
using kunnat::platform::TerminalTakeover;
using kunnat::platform::TtyDisplay;
using kunnat::support::StringSink;

// The PC colour numbers in the terminal's palette: blue and red, cyan and brown swap places.
constexpr std::array<int, 8> ansiOf{0, 4, 2, 6, 1, 5, 3, 7};

[[noreturn]] void fail(const char* what, int row, int column) {
  std::fprintf(stderr, "presenter: %s at %d,%d\n", what, row, column);
  std::abort();
}

void check(const Screen& screen, const kunnat::support::VtermView& view, const std::string& sent) {
  for (const unsigned char byte : sent) {
    const bool move = byte == '\b' || byte == '\n' || byte == '\r';  // terminfo's short moves
    if ((byte < 0x20 && byte != 0x1B && byte != 0x07 && !move) || byte == 0x7F) {
      fail("control byte", byte, 0);
    }
  }
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      const char32_t glyph = view.glyphAt(row, column);
      const char32_t expected = cp437Glyph(cell.character);
      if (glyph != expected && !(expected == U' ' && glyph == 0)) fail("glyph", row, column);
      const kunnat::support::CellLook look = view.lookAt(row, column);
      const int foreground = kunnat::runtime::foregroundOf(cell.attribute);
      if (look.foreground.index != ansiOf[foreground & 7] + (foreground & 8)) {
        fail("foreground", row, column);
      }
      if (look.background.index != ansiOf[kunnat::runtime::backgroundOf(cell.attribute)])
        fail("background", row, column);
      if (look.blink != kunnat::runtime::blinksIn(cell.attribute)) fail("blink", row, column);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TerminalCapabilities caps = loadTerminalCapabilities("xterm-256color");
  FuzzedDataProvider input(data, size);
  Screen screen;
  StringSink sink;
  sink.size = TerminalSize{screenRows, screenColumns};
  TtyDisplay display(sink, caps, GlyphEncoder::utf8(), TerminalTakeover{true, true});
  kunnat::support::VtermView view(screenRows, screenColumns);
  int steps = 0;
  while (input.remaining_bytes() > 0 && ++steps < 400) {
    switch (input.ConsumeIntegralInRange(0, 7)) {
      case 0:
        screen.writeCell(input.ConsumeIntegralInRange(1, screenRows),
                         input.ConsumeIntegralInRange(1, screenColumns),
                         input.ConsumeIntegral<std::uint8_t>());
        break;
      case 1:
        screen.setColour(input.ConsumeIntegralInRange(0, 31), input.ConsumeIntegralInRange(0, 15));
        break;
      case 2:
        screen.clearScreen();
        break;
      case 3:
        printText(screen, input.ConsumeRandomLengthString(200), input.ConsumeBool());
        break;
      case 4:
        screen.moveCursor(input.ConsumeIntegralInRange(1, 24), input.ConsumeIntegralInRange(1, 80));
        break;
      case 5:
        screen.setCursorShape(static_cast<CursorShape>(input.ConsumeIntegralInRange(0, 2)));
        break;
      case 6:
        screen.setKeyLabelsShown(input.ConsumeBool());
        break;
      default:
        sink.bytes.clear();
        display.present(screen);
        view.feed(sink.bytes);
        check(screen, view, sink.bytes);
        break;
    }
  }
  sink.bytes.clear();
  display.present(screen);
  view.feed(sink.bytes);
  check(screen, view, sink.bytes);
  return 0;
}
