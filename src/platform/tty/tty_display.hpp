// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the screen model on a real terminal through its terminfo strings. Each present compares
// the screen with what the terminal shows and sends only the cells that differ, then the bells,
// then the cursor. It owns no terminal modes (raw mode, the alternate screen): that is TtySession.
#pragma once

#include <bitset>
#include <chrono>
#include <optional>
#include <string>

#include "platform/tty/byte_sink.hpp"
#include "platform/tty/key_gate.hpp"
#include "platform/tty/terminal_capabilities.hpp"
#include "runtime/console.hpp"
#include "runtime/output/screen.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::platform {

// What the session did to the terminal before the display's first present.
struct TerminalTakeover {
  // civis went out.
  bool cursorHidden = false;
  // Output processing is off: a line feed only moves down, it does not return as well.
  bool rawOutput = false;
};

class TtyDisplay : public runtime::Display, public KeyGate {
 public:
  // The sink is the terminal (an FdSink on standard output in the program); its size decides
  // between the screen and the too-small notice. The glyphs come from the locale's encoder.
  TtyDisplay(ByteSink& sink, TerminalCapabilities capabilities, runtime::GlyphEncoder glyphs,
             TerminalTakeover takeover = {});

  void present(runtime::Screen& screen) override;
  // Sends nothing while the screen has gone unshown for less than supersededFrameBound: on a slow
  // line, page keys typed ahead then cost one page's bytes, not a page each.
  void presentSuperseded(runtime::Screen& screen,
                         std::chrono::steady_clock::time_point now) override;
  bool interactive() const override { return true; }

  // How long keys typed ahead may keep the screen unshown: a key held down on a link slower than
  // its repeat still shows the way through the pages.
  static constexpr std::chrono::milliseconds supersededFrameBound{200};

  // After a resize or a continue: reads the terminal size again and shows the screen in full at
  // once, since the terminal may have lost or moved what it showed.
  void repaint(runtime::Screen& screen) override;
  // The last present before the session gives the terminal back. Nothing is sent on a terminal
  // with an alternate screen: leaving it discards whatever the screen would show.
  void finish(runtime::Screen& screen);
  // The terminal turned out to take DECSCUSR (it answered the kitty keyboard protocol's query):
  // the entry's cursor shapes show from the next present on.
  void useStandardCursorShapes();

  // While the too-small notice stands, no key may act unseen; each dropped key rings the bell,
  // at most maxBellsPerPresent at a time, like the screen's own bells.
  bool screenHidden() const override { return !fits(); }
  void keysDropped(int count) override;

  // At most this many bells per present: more would sound as one anyway.
  static constexpr int maxBellsPerPresent = 8;

 private:
  static constexpr int cellCount = runtime::screenCells;
  // How an attribute byte is drawn on this terminal.
  struct Look {
    int foreground = 0;
    int background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
  };
  Look lookOf(std::uint8_t attribute) const;

  bool fits() const;
  void ringBells(std::string& out, int count) const;
  void drawNotice(std::string& out);
  void startFullRepaint(std::string& out, const runtime::Screen& screen);
  void drawCells(std::string& out, const runtime::Screen& screen);
  // A full repaint's start where one is due, then the cells.
  void drawChanges(std::string& out, const runtime::Screen& screen);
  // Blanks the rest of the screen with ed from a cell on, where all of it is to show blank;
  // true if it did.
  bool clearRestOfScreen(std::string& out, const runtime::Cell& blank, int row, int column);
  // Blanks the rest of the row with el when it is all blank from column on; true if it did.
  bool clearRestOfRow(std::string& out, const runtime::Screen& screen, int row, int column);
  // Moves to the cell and sends it, and with rep the same cells after it; the last column sent.
  int sendCells(std::string& out, const runtime::Screen& screen, int row, int column,
                bool skipLastCell);
  // Sends the cell, and with rep the same cells after it on the row where that is shorter;
  // the number of cells sent.
  int repeatCell(std::string& out, const runtime::Screen& screen, int row, int column,
                 bool skipLastCell);
  void moveTo(std::string& out, int row, int column);
  void setAttribute(std::string& out, std::uint8_t attribute);
  void placeCursor(std::string& out, const runtime::Screen& screen);
  // The glyphs of the cells from one column up to another on a row, when sending them again
  // moves the cursor there in fewer than budget bytes.
  std::optional<std::string> resentCells(int row, int from, int to, std::size_t budget) const;

  ByteSink& sink_;
  TerminalCapabilities caps_;
  runtime::GlyphEncoder glyphs_;
  TerminalSize size_;

  // What the terminal shows now, as far as this display knows.
  std::array<runtime::Cell, cellCount> shown_{};
  std::bitset<cellCount> unknown_;
  bool rawOutput_;
  bool fullRepaint_ = true;
  bool noticeShown_ = false;
  std::optional<std::uint8_t> terminalAttribute_;
  // 0 when the terminal cursor's cell is not known (after the last column, after a repaint).
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  std::optional<bool> cursorVisible_;
  std::optional<runtime::CursorShape> cursorShape_;
  // Since when a frame has been left unshown, superseded by a key typed ahead.
  std::optional<std::chrono::steady_clock::time_point> unshownSince_;
};

}  // namespace kunnat::platform
