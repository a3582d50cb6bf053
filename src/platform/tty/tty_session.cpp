// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal modes and their restoring, also around a stop (SIGTSTP) and a continue: raw input and,
// on one terminal for both directions, no output processing. Sends at the start: smcup, smkx, civis
// and, on one terminal for both directions that is not the Linux console, CSI > 4 ; 2 m
// (modifyOtherKeys 2), CSI ? 1036 s and h (save and set metaSendsEscape), then the queries
// CSI ? 4 m, CSI ? u (the kitty keyboard protocol) and CSI c, whose answers the key decoder
// swallows. Where the kitty query was answered, CSI > 1 u pushes the protocol; kitty ignores
// modifyOtherKeys, so that request is sent and taken back as everywhere else. At the end, in this
// order: CSI < u (only while pushed), CSI > 4 m, CSI ? 1036 r, rmkx, the cursor shape reset (Ss 0,
// or CSI 0 SP q on a terminal known to take it), cnorm, sgr0, rmcup, and the saved termios with
// pending input flushed, so no late answer to a query lands in the shell; last, what standard
// error held meanwhile. The steps that the signal handlers (session_signals.cpp) take as well are
// tty_session_state.cpp's.
#include "platform/tty/tty_session.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string_view>

#include "platform/tty/session_signals.hpp"
#include "platform/tty/signal_safe_write.hpp"
#include "platform/tty/signals_blocked.hpp"
#include "platform/tty/terminal_device.hpp"
#include "platform/tty/tty_session_state.hpp"

namespace kunnat::platform {

TtySession::TtySession(int inputFd, int outputFd, const TerminalCapabilities& caps)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.inputFd = inputFd;
  state.outputFd = outputFd;
  state.inputIsTerminal = ::isatty(inputFd) == 1 && ::tcgetattr(inputFd, &state.savedModes) == 0;
  state.outputIsTerminal = ::isatty(outputFd) == 1;
  const bool oneTerminal = state.inputIsTerminal && sameTerminal(inputFd, outputFd);
  // The Linux console has no modifyOtherKeys and would print the unknown sequences' remains.
  state.extendedKeys = oneTerminal && caps.terminalName.rfind("linux", 0) != 0;

  if (state.outputIsTerminal) {
    state.startBytes = caps.alternateScreenOn + caps.keypadOn + caps.cursorHide;
    if (state.extendedKeys) {
      state.startBytes += "\x1b[>4;2m\x1b[?1036s\x1b[?1036h\x1b[?4m\x1b[?u\x1b[c";
    }
    const auto restoreBytes = [&](std::string_view shapeReset) {
      return (state.extendedKeys ? "\x1b[>4m\x1b[?1036r" : "") + caps.keypadOff +
             std::string(shapeReset) + caps.cursorShow + caps.attributesOff +
             caps.alternateScreenOff;
    };
    state.restoreBytes = restoreBytes(caps.cursorShapeReset);
    state.restoreBytesWithShapeReset =
        restoreBytes(caps.cursorShapeReset.empty() ? TerminalCapabilities::decscusrReset
                                                   : caps.cursorShapeReset);
  }

  // Out of descriptors, the session goes on without the pipe: a resize or a continue then brings
  // no repaint, and the handlers' writes to -1 fail harmlessly.
  if (::pipe2(state.resizePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    state.resizePipe[0] = state.resizePipe[1] = -1;
  }
  installSessionSignals(state);

  if (state.inputIsTerminal) {
    termios raw = state.savedModes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    // Output as sent: the display's line feeds are cursor moves, not line ends to widen to CR LF.
    // Only on the terminal the display writes to; another one may show stderr.
    state.rawOutput = oneTerminal;
    if (state.rawOutput) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    state.rawModes = raw;
    // TCSANOW keeps keys typed before the start: they are the first keystrokes of the run.
    ::tcsetattr(inputFd, TCSANOW, &raw);
  }
  // Before the terminal is taken, so that nothing written meanwhile reaches the screen.
  if (state.outputIsTerminal) state.stderrCapture.emplace(outputFd);
  if (state.outputIsTerminal) writeAll(outputFd, state.startBytes);
}

TtySession::~TtySession() {
  restore();
  removeSessionSignals(*state_);
  for (int fd : state_->resizePipe) {
    if (fd >= 0) ::close(fd);
  }
}

void TtySession::restore() noexcept { restoreState(*state_); }

bool TtySession::stderrCaught() const {
  return state_->stderrCapture && state_->stderrCapture->catching();
}

int TtySession::resizeFd() const { return state_->resizePipe[0]; }

bool TtySession::inputIsTerminal() const { return state_->inputIsTerminal; }
bool TtySession::outputIsTerminal() const { return state_->outputIsTerminal; }
bool TtySession::outputIsRaw() const { return state_->rawOutput; }
bool TtySession::extendedKeysRequested() const { return state_->extendedKeys; }

void TtySession::useKeyboardProtocol(bool on) {
  State& state = *state_;
  if (!state.outputIsTerminal) return;
  // No signal between the flags and the bytes: a stop there would push on continue, then again.
  const SignalsBlocked blocked;
  if (state.restored) return;
  state.keyboardProtocolWanted = on;
  if (on) {
    pushKeyboardProtocol(state);
  } else {
    popKeyboardProtocol(state);
  }
}

bool TtySession::keyboardProtocolPushed() const { return state_->keyboardProtocolPushed; }

void TtySession::useStandardCursorShapes() { state_->standardCursorShapes = true; }

}  // namespace kunnat::platform
