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
// error held meanwhile.
//
// Signal handlers can reach only static storage, hence the one pointer to the active session.
#include "platform/tty/tty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/ending_signals.hpp"
#include "platform/tty/stderr_capture.hpp"

// The sanitizers' own interface, there only when one is linked in.
extern "C" [[gnu::weak]] void __sanitizer_set_death_callback(void (*callback)());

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
  std::string startBytes;
  std::string restoreBytes;
  // The same with the DECSCUSR reset, once the terminal is known to take it; chosen by the flag.
  std::string restoreBytesWithShapeReset;
  std::atomic<bool> standardCursorShapes{false};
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

namespace {

std::atomic<TtySession::State*> activeSession{nullptr};

// Faults that come back by themselves when the instruction is retried.
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int stopSignals[] = {SIGTSTP};
struct sigaction previousActions[NSIG];
bool handlerInstalled[NSIG];
std::terminate_handler previousTerminate = nullptr;

// Async-signal-safe: write(2) and poll(2) only, and a bounded wait on a terminal that does not
// take bytes, so a stuck terminal cannot hold the process at its end.
void writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  int stalls = 0;
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written > 0) {
      data += written;
      left -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && stalls++ < 10) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, 100);
    } else {
      return;
    }
  }
}

constexpr std::string_view keyboardProtocolPush = "\x1b[>1u";
constexpr std::string_view keyboardProtocolPop = "\x1b[<u";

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

void writeRestoreBytes(const TtySession::State& state) {
  if (!state.outputIsTerminal) return;
  writeAll(state.outputFd,
           state.standardCursorShapes ? state.restoreBytesWithShapeReset : state.restoreBytes);
}

void restoreState(TtySession::State& state) noexcept {
  if (state.restored.exchange(true)) return;
  const int savedErrno = errno;
  popKeyboardProtocol(state);
  writeRestoreBytes(state);
  if (state.inputIsTerminal) ::tcsetattr(state.inputFd, TCSAFLUSH, &state.savedModes);
  if (state.stderrCapture) state.stderrCapture->giveBack();
  errno = savedErrno;
}

// The signal stays blocked while a handler runs; raised again under the default action, it ends
// the process once the handler returns, so the exit status names it. abort() included.
void endByDefault(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  ::raise(signal);
}

void onEndingSignal(int signal) {
  if (TtySession::State* state = activeSession.load()) restoreState(*state);
  endByDefault(signal);
}

void onFaultSignal(int signal, siginfo_t* info, void*) {
  if (TtySession::State* state = activeSession.load()) restoreState(*state);
  // One sent with kill(2) is no fault to report: it ends the process like any other.
  if (info == nullptr || info->si_code <= 0) {
    endByDefault(signal);
    return;
  }
  // A real fault happens again when the instruction is retried, now under the previous action
  // (a sanitizer's report, a core dump).
  ::sigaction(signal, &previousActions[signal], nullptr);
}

// Hands the terminal back while the program is stopped, and takes it again when it goes on: the
// modes, the start bytes, and a full repaint asked for through the resize pipe, since whatever ran
// meanwhile may have drawn over the screen. Async-signal-safe, like the rest here.
void leaveForStop(TtySession::State& state) {
  popKeyboardProtocol(state);
  writeRestoreBytes(state);
  if (state.inputIsTerminal) ::tcsetattr(state.inputFd, TCSADRAIN, &state.savedModes);
  if (state.stderrCapture) state.stderrCapture->giveBack();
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

void onStopSignal(int signal) {
  const int savedErrno = errno;
  TtySession::State* state = activeSession.load();
  if (state != nullptr && state->restored) state = nullptr;
  if (state != nullptr) leaveForStop(*state);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  ::sigaction(signal, &stop, &mine);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, signal);
  ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  // Stops here by the default action; SIGCONT takes the terminal back. A stop the system discards
  // (an orphaned process group) comes straight back, and the terminal is taken back below.
  ::raise(signal);
  ::sigaction(signal, &mine, nullptr);
  if (state != nullptr && state->leftForStop) takeBack(*state);
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  // Also after a SIGSTOP, which no handler sees: the shell may have reset the modes meanwhile.
  if (TtySession::State* state = activeSession.load(); state != nullptr && !state->restored) {
    takeBack(*state);
  }
  errno = savedErrno;
}

void onResize(int) {
  const int savedErrno = errno;
  if (TtySession::State* state = activeSession.load()) {
    const char byte = 'w';
    [[maybe_unused]] ssize_t ignored = ::write(state->resizePipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void onTerminate() {
  if (TtySession::State* state = activeSession.load()) restoreState(*state);
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

// A sanitizer's report ends the process without a signal; where one is linked in, it calls this
// first, so that the terminal comes back and the held report is told.
void onSanitizerDeath() {
  if (TtySession::State* state = activeSession.load()) restoreState(*state);
}

// A stack overflow leaves the fault's handler no stack to run on, so every handler here runs on an
// alternate one. One already set up (a sanitizer's) is used as it is.
void setUpAlternateStack(TtySession::State& state) {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  const std::size_t size = std::max<std::size_t>(SIGSTKSZ, 64 * 1024);
  state.alternateStack = std::make_unique<char[]>(size);
  stack_t mine{};
  mine.ss_sp = state.alternateStack.get();
  mine.ss_size = size;
  if (::sigaltstack(&mine, nullptr) != 0) state.alternateStack.reset();
}

void takeDownAlternateStack(TtySession::State& state) {
  if (!state.alternateStack) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  ::sigaltstack(&off, nullptr);
  state.alternateStack.reset();
}

void install(int signal, struct sigaction action) {
  struct sigaction previous {};
  ::sigaction(signal, nullptr, &previous);
  // An ignored signal (nohup's SIGHUP) stays ignored: a handler would end the program on it.
  if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
  sigemptyset(&action.sa_mask);
  action.sa_flags |= SA_ONSTACK;
  ::sigaction(signal, &action, &previousActions[signal]);
  handlerInstalled[signal] = true;
}

void installHandlers() {
  struct sigaction ending {};
  ending.sa_handler = onEndingSignal;
  for (int signal : endingSignals) install(signal, ending);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, ending);
  struct sigaction fault {};
  fault.sa_sigaction = onFaultSignal;
  fault.sa_flags = SA_SIGINFO;
  for (int signal : faultSignals) install(signal, fault);
  struct sigaction stop {};
  stop.sa_handler = onStopSignal;
  stop.sa_flags = SA_RESTART;
  for (int signal : stopSignals) install(signal, stop);
  struct sigaction resume {};
  resume.sa_handler = onContinue;
  resume.sa_flags = SA_RESTART;
  install(SIGCONT, resume);
  struct sigaction resize {};
  resize.sa_handler = onResize;
  resize.sa_flags = SA_RESTART;
  install(SIGWINCH, resize);
  previousTerminate = std::set_terminate(onTerminate);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(onSanitizerDeath);
}

void removeHandlers() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (handlerInstalled[signal]) ::sigaction(signal, &previousActions[signal], nullptr);
    handlerInstalled[signal] = false;
  }
  std::set_terminate(previousTerminate);
  previousTerminate = nullptr;
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(nullptr);
}

bool sameDevice(int first, int second) {
  struct stat a {};
  struct stat b {};
  return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && a.st_rdev == b.st_rdev;
}

}  // namespace

TtySession::TtySession(int inputFd, int outputFd, const TerminalCapabilities& caps)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.inputFd = inputFd;
  state.outputFd = outputFd;
  state.inputIsTerminal = ::isatty(inputFd) == 1 && ::tcgetattr(inputFd, &state.savedModes) == 0;
  state.outputIsTerminal = ::isatty(outputFd) == 1;
  const bool oneTerminal =
      state.inputIsTerminal && state.outputIsTerminal && sameDevice(inputFd, outputFd);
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
  TtySession::State* expected = nullptr;
  [[maybe_unused]] const bool first = activeSession.compare_exchange_strong(expected, &state);
  assert(first && "only one TtySession at a time");
  setUpAlternateStack(state);
  installHandlers();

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
  removeHandlers();
  takeDownAlternateStack(*state_);
  activeSession.store(nullptr);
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
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  if (!state.restored) {
    state.keyboardProtocolWanted = on;
    if (on) {
      pushKeyboardProtocol(state);
    } else {
      popKeyboardProtocol(state);
    }
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool TtySession::keyboardProtocolPushed() const { return state_->keyboardProtocolPushed; }

void TtySession::useStandardCursorShapes() { state_->standardCursorShapes = true; }

}  // namespace kunnat::platform
