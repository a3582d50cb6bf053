// SPDX-License-Identifier: GPL-3.0-or-later
// The guard that takes the terminal over for the run and gives it back exactly as it was: raw
// keyboard input, the alternate screen, keypad mode, a hidden cursor, and on xterm-like terminals
// the extended key reports and, where the terminal offers it, the kitty keyboard protocol. It
// restores on destruction, on every catchable signal that would end the process (which then ends
// by that signal), a crash (a stack overflow too: the handlers have a stack of their own) and
// std::terminate; and while stopped. Meanwhile standard error, where it is the same terminal, is
// held and told after each give-back. It draws nothing and reads no keys.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tty/terminal_capabilities.hpp"

namespace kunnat::platform {

class TtySession {
 public:
  // Takes over whichever of the two descriptors is a terminal; a descriptor that is a file or a
  // pipe is left alone. The capabilities are those the display uses (of TERM). Only one session
  // may exist at a time: the signal handlers restore the one that is active.
  TtySession(int inputFd, int outputFd, const TerminalCapabilities& capabilities);
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // Readable after each SIGWINCH and after a continue, when the screen must be shown anew. The
  // key source watches and drains it; the session only writes to it. -1 when no pipe could be
  // made (no descriptor left): a resize or a continue then brings no repaint.
  int resizeFd() const;

  // Gives the terminal back now; later calls, the destructor included, do nothing more. For a
  // fatal error path that is about to end the process without unwinding.
  void restore() noexcept;

  // True when standard error is the terminal drawn on, and is held until the terminal is given
  // back (then written to it, before anything else is told).
  bool stderrCaught() const;

  bool inputIsTerminal() const;
  bool outputIsTerminal() const;
  // True when output processing is off (one terminal for both directions).
  bool outputIsRaw() const;
  // True when the extended key reports (modifyOtherKeys) were asked of the terminal.
  bool extendedKeysRequested() const;

  // Switches the kitty keyboard protocol (flag 1, every key a sequence of its own) on or off, for
  // a terminal that answered its query. While it is on, every way out pops it again and a
  // continue pushes it anew; a call that changes nothing sends nothing, so it is never pushed
  // twice without a pop. After the terminal is given back it does nothing.
  void useKeyboardProtocol(bool on);
  bool keyboardProtocolPushed() const;

  // The terminal takes DECSCUSR though its entry has no Ss: it answered the kitty keyboard
  // protocol's query, or the cursor-style request with the shape it shows (reportedShape). Every
  // way out from now on puts the cursor shape back with CSI Ps SP q: the reported shape, else 0,
  // the user's own. A reported shape stays, whatever is said after it.
  void useStandardCursorShapes(std::optional<int> reportedShape = std::nullopt);
  // True when the start asked for the cursor style (DECRQSS): the key decoder must know, to take
  // the answer for one.
  bool cursorStyleAsked() const;
  // The cursor-style request: DECRQSS for DECSCUSR.
  static constexpr std::string_view cursorStyleRequest = "\x1bP$q q\x1b\\";

  // What the signal handlers reach: kept apart so the terminal modes stay out of this header.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kunnat::platform
