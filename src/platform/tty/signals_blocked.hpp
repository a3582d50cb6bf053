// SPDX-License-Identifier: GPL-3.0-or-later
// Every signal held off on the calling thread for a scope: for steps on the terminal that a
// handler must not cut in two. Async-signal-safe, so a handler may hold them off as well.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace kunnat::platform {

class SignalsBlocked {
 public:
  SignalsBlocked() noexcept {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  // A signal that came meanwhile is delivered here.
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace kunnat::platform
