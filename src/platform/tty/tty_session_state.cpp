// SPDX-License-Identifier: GPL-3.0-or-later
// The session's steps on the terminal that its signal handlers take too: the give-back, the
// hand-back over a stop and the taking back after it, and the kitty keyboard protocol's push and
// pop. Only async-signal-safe calls here: write(2), tcsetattr(3), the capture's own.
#include "platform/tty/tty_session_state.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/tty/signal_safe_write.hpp"
#include "platform/tty/signals_blocked.hpp"

namespace kunnat::platform {

namespace {

constexpr std::string_view keyboardProtocolPush = "\x1b[>1u";
constexpr std::string_view keyboardProtocolPop = "\x1b[<u";

// The keyboard protocol popped, the restore bytes sent, the saved modes set when the pending
// output is sent (and the pending input, as `when` says), and what standard error held told.
void handBack(TtySession::State& state, int when) {
  popKeyboardProtocol(state);
  if (state.outputIsTerminal) {
    writeAll(state.outputFd,
             state.standardCursorShapes ? state.restoreBytesWithShapeReset : state.restoreBytes);
  }
  if (state.inputIsTerminal) ::tcsetattr(state.inputFd, when, &state.savedModes);
  if (state.stderrCapture) state.stderrCapture->giveBack();
}

}  // namespace

void pushKeyboardProtocol(TtySession::State& state) {
  if (state.keyboardProtocolWanted && !state.keyboardProtocolPushed.exchange(true)) {
    writeAll(state.outputFd, keyboardProtocolPush);
  }
}

// kitty keeps one stack of keyboard modes per screen: the push goes after smcup and the pop
// before rmcup, so both reach the alternate screen's stack.
void popKeyboardProtocol(TtySession::State& state) {
  if (state.keyboardProtocolPushed.exchange(false)) writeAll(state.outputFd, keyboardProtocolPop);
}

void restoreState(TtySession::State& state) noexcept {
  // A signal meanwhile would find the give-back begun, skip it, and end the process with the
  // terminal half given back: it waits for the end instead.
  const SignalsBlocked blocked;
  if (state.restored.exchange(true)) return;
  const int savedErrno = errno;
  // Input typed but not read is flushed at the end: a late answer to a query would land in the
  // shell. Over a stop it is kept, for the program when it goes on.
  handBack(state, TCSAFLUSH);
  errno = savedErrno;
}

void leaveForStop(TtySession::State& state) {
  handBack(state, TCSADRAIN);
  state.leftForStop = true;
}

void takeBack(TtySession::State& state) {
  if (state.stderrCapture) state.stderrCapture->takeAgain();
  if (state.inputIsTerminal) ::tcsetattr(state.inputFd, TCSANOW, &state.rawModes);
  if (state.outputIsTerminal) writeAll(state.outputFd, state.startBytes);
  // After a SIGSTOP, which no handler saw, it is still pushed: pushed again it would need two pops.
  pushKeyboardProtocol(state);
  state.leftForStop = false;
  const char byte = 'c';
  [[maybe_unused]] ssize_t ignored = ::write(state.resizePipe[1], &byte, 1);
}

}  // namespace kunnat::platform
