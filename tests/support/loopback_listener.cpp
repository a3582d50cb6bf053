// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/loopback_listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kunnat::support {

// Opens a listening TCP socket on the loopback address and tries it once by connecting to itself.
// The zeroed address asks for port 0, so the system chooses one, and getsockname reads it back
// into the same struct for the probe to use. A failure before that leaves port_ at 0 and
// reachable_ false.
LoopbackListener::LoopbackListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(fd_, 8) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  // The probe is taken off the backlog again, so the listener starts with no connection waiting.
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return;
  // One thread can play both ends: the kernel completes the connection into the backlog before
  // accept is called.
  if (::connect(probe, reinterpret_cast<sockaddr*>(&address), length) == 0) {
    const int accepted = ::accept(fd_, nullptr, nullptr);
    reachable_ = accepted >= 0;
    if (accepted >= 0) ::close(accepted);
  }
  ::close(probe);
}

LoopbackListener::~LoopbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

std::string LoopbackListener::address() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace kunnat::support
