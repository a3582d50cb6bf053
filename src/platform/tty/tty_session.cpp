// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal modes and their restoring, also around a stop (SIGTSTP) and a continue: raw input and,
// on one terminal for both directions, no output processing. Sends at the start: smcup, smkx, civis
// and, on one terminal for both directions that is not the Linux console, CSI > 4 ; 2 m
// (modifyOtherKeys 2), CSI ? 1036 s and h (save and set metaSendsEscape), then the queries
// CSI ? 4 m, CSI ? u (the kitty keyboard protocol) and CSI c, whose answers the key decoder
// swallows; a continue sends the same but for the queries, whose answers it knows. Where the kitty
// query was answered, CSI > 1 u pushes the protocol; kitty ignores modifyOtherKeys, so that request
// is sent and taken back as everywhere else. Where the entry has no Ss (and TERM is not GNU
// screen), the first start asks for the cursor style too, before DA1: DCS $ q SP q ST (DECRQSS); a
// terminal that answers takes DECSCUSR. At the end, in this order: CSI < u (only while pushed), CSI
// > 4 m, CSI ? 1036 r, rmkx, the cursor shape reset (Ss 0, the shape the terminal reported, or CSI
// 0 SP q on a terminal known to take DECSCUSR), cnorm, sgr0, rmcup, and the saved termios with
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

  // GNU screen takes no DECSCUSR: an answer inside it could only be the outer terminal's.
  state.cursorStyleAsked = state.extendedKeys && !caps.cursorShapesFromEntry &&
                           caps.terminalName.rfind("screen", 0) != 0;
  std::string firstStartBytes;
  if (state.outputIsTerminal) {
    state.startBytes = caps.alternateScreenOn + caps.keypadOn + caps.cursorHide;
    firstStartBytes = state.startBytes;
    if (state.extendedKeys) {
      constexpr std::string_view keyModes = "\x1b[>4;2m\x1b[?1036s\x1b[?1036h";
      constexpr std::string_view queries = "\x1b[?4m\x1b[?u";
      constexpr std::string_view deviceAttributes = "\x1b[c";
      state.startBytes += keyModes;
      // Asked at the first start only: the answers hold over a stop, and one asked at a continue
      // could still be on its way at a stop that follows, for the shell to read as typed.
      firstStartBytes += std::string(keyModes) + std::string(queries) +
                         (state.cursorStyleAsked ? std::string(cursorStyleRequest) : "") +
                         std::string(deviceAttributes);
    }
    state.restoreHead = (state.extendedKeys ? "\x1b[>4m\x1b[?1036r" : "") + caps.keypadOff;
    state.restoreTail = caps.cursorShow + caps.attributesOff + caps.alternateScreenOff;
    state.restoreBytes = state.restoreHead + caps.cursorShapeReset + state.restoreTail;
    state.restoreBytesWithShapeReset =
        state.restoreHead +
        (caps.cursorShapeReset.empty() ? std::string(TerminalCapabilities::decscusrReset)
                                       : caps.cursorShapeReset) +
        state.restoreTail;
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
  if (state.outputIsTerminal) writeAll(outputFd, firstStartBytes);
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

void TtySession::useStandardCursorShapes(std::optional<int> reportedShape) {
  State& state = *state_;
  if (reportedShape) {
    std::string restoreBytes =
        state.restoreHead + "\x1b[" + std::to_string(*reportedShape) + " q" + state.restoreTail;
    // A handler reads the string: none may run while it is replaced.
    const SignalsBlocked blocked;
    state.restoreBytesWithShapeReset = std::move(restoreBytes);
    state.shapeReported = true;
  } else if (state.shapeReported) {
    return;
  }
  state.standardCursorShapes = true;
}

bool TtySession::cursorStyleAsked() const { return state_->cursorStyleAsked; }

}  // namespace kunnat::platform
