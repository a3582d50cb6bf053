// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP socket listening on 127.0.0.1 at a port the system picks, for the tests that stand in for
// a server. Where the loopback interface is down or missing (a network namespace of its own, a
// build sandbox) the socket still binds but nothing reaches it: such a test asks reachable() and
// skips.
#pragma once

#include <string>

namespace kunnat::support {

class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int fd() const { return fd_; }
  // "127.0.0.1:PORT".
  std::string address() const;
  // True when a connection to it was completed: the loopback interface is up.
  bool reachable() const { return reachable_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  bool reachable_ = false;
};

}  // namespace kunnat::support
