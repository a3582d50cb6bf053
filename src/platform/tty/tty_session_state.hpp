// SPDX-License-Identifier: GPL-3.0-or-later
// The session's state, as its terminal modes (tty_session.cpp) and its signal handlers
// (session_signals.cpp) share it, and the steps on the terminal that both take. Every step here is
// async-signal-safe: a handler may run it at any point of the program.
#pragma once

#include <termios.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tty/stderr_capture.hpp"
#include "platform/tty/tty_session.hpp"

namespace kunnat::platform {

struct TtySession::State {
  int inputFd = -1;
  int outputFd = -1;
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  bool extendedKeys = false;
  bool rawOutput = false;
  termios savedModes{};
  termios rawModes{};
  // The terminal was handed back for a stop and not yet taken again.
  std::atomic<bool> leftForStop{false};
  // Sent at a continue; the first start asks for the cursor style as well.
  std::string startBytes;
  std::string restoreBytes;
  // The same with the DECSCUSR reset, once the terminal is known to take it; chosen by the flag.
  std::string restoreBytesWithShapeReset;
  // What comes before and after the shape reset in both; for rebuilding the second.
  std::string restoreHead;
  std::string restoreTail;
  std::atomic<bool> standardCursorShapes{false};
  bool cursorStyleAsked = false;
  // The DECSCUSR reset is the shape the terminal reported, which no later guess replaces.
  bool shapeReported = false;
  int resizePipe[2] = {-1, -1};
  std::atomic<bool> restored{false};
  // The kitty keyboard protocol: whether the program wants it, and whether it is pushed now (it
  // is popped while the program is stopped).
  std::atomic<bool> keyboardProtocolWanted{false};
  std::atomic<bool> keyboardProtocolPushed{false};
  // The alternate signal stack set up for the session, if it set one up.
  std::unique_ptr<char[]> alternateStack;
  // Standard error held while the terminal is the program's; given back after the terminal.
  std::optional<StderrCapture> stderrCapture;
};

// The kitty keyboard protocol pushed where the program wants it and it is not pushed yet; popped
// where it is pushed.
void pushKeyboardProtocol(TtySession::State& state);
void popKeyboardProtocol(TtySession::State& state);

// Gives the terminal back once: later calls do nothing. errno is kept.
void restoreState(TtySession::State& state) noexcept;

// Hands the terminal back while the program is stopped, and takes it again when it goes on: the
// modes, the start bytes, and a full repaint asked for through the resize pipe, since whatever ran
// meanwhile may have drawn over the screen.
void leaveForStop(TtySession::State& state);
void takeBack(TtySession::State& state);

}  // namespace kunnat::platform
