// SPDX-License-Identifier: GPL-3.0-or-later
// The catchable signals whose default action ends the process: what the terminal session hands
// back the terminal on, and what a printer holds while a file must not be left half written.
#pragma once

#include <signal.h>

namespace kunnat::platform {

// But for the faults and the real-time signals (SIGRTMIN..SIGRTMAX are known only at run time).
// SIGPIPE and SIGXFSZ are here too, for a caller that does not ignore them; the program ignores
// both, so that a printer reports EPIPE or EFBIG instead.
inline constexpr int endingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTRAP, SIGABRT,   SIGUSR1,
                                        SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                        SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

// Every ending signal, the real-time ones included.
inline sigset_t endingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : endingSignals) sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

}  // namespace kunnat::platform
