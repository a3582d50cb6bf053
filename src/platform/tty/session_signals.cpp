// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tty/session_signals.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/ending_signals.hpp"
#include "platform/tty/tty_session_state.hpp"

// The sanitizers' own interface, there only when one is linked in.
extern "C" [[gnu::weak]] void __sanitizer_set_death_callback(void (*callback)());

namespace kunnat::platform {

namespace {

std::atomic<TtySession::State*> activeSession{nullptr};

// Faults that come back by themselves when the instruction is retried.
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int stopSignals[] = {SIGTSTP};
struct sigaction previousActions[NSIG];
bool handlerInstalled[NSIG];
std::terminate_handler previousTerminate = nullptr;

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

bool continuePending() {
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  return sigismember(&pending, SIGCONT) == 1;
}

// The stop and the continue each hold the other off while they work on the terminal (their
// sa_mask): else a continue could take the terminal back between a stop's hand-back and the stop
// itself, or a stop land in the middle of a continue's taking back, and the program would stop
// with the terminal raw. A held continue still wakes the process; only its handler waits.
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
  // Stops here by the default action. A continue sent meanwhile has already overtaken this stop,
  // as it would a stop signal not yet delivered. A stop the system discards (an orphaned process
  // group) comes straight back.
  if (!continuePending()) ::raise(signal);
  ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
  ::sigaction(signal, &mine, nullptr);
  // The held continue takes the terminal back once this handler returns; without one, this does.
  if (state != nullptr && state->leftForStop && !continuePending()) takeBack(*state);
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

// held: a signal held off while the handler runs (besides the handler's own).
void install(int signal, struct sigaction action, int held = 0) {
  struct sigaction previous {};
  ::sigaction(signal, nullptr, &previous);
  // An ignored signal (nohup's SIGHUP) stays ignored: a handler would end the program on it.
  if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
  sigemptyset(&action.sa_mask);
  if (held != 0) sigaddset(&action.sa_mask, held);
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
  for (int signal : stopSignals) install(signal, stop, SIGCONT);
  struct sigaction resume {};
  resume.sa_handler = onContinue;
  resume.sa_flags = SA_RESTART;
  install(SIGCONT, resume, SIGTSTP);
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

}  // namespace

void installSessionSignals(TtySession::State& state) {
  TtySession::State* expected = nullptr;
  [[maybe_unused]] const bool first = activeSession.compare_exchange_strong(expected, &state);
  assert(first && "only one TtySession at a time");
  setUpAlternateStack(state);
  installHandlers();
}

void removeSessionSignals(TtySession::State& state) {
  removeHandlers();
  takeDownAlternateStack(state);
  activeSession.store(nullptr);
}

}  // namespace kunnat::platform
