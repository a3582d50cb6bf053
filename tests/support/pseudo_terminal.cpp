// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pseudo_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace kunnat::support {

// Opens both ends of a pseudo-terminal, moves bytes through the master and reads the modes from
// the slave. The slave can be opened only after grantpt and unlockpt. The master does not block,
// so type() and output() poll before each transfer.
PseudoTerminal::PseudoTerminal() {
  master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
  slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  ::tcgetattr(slave, &original);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave >= 0) ::close(slave);
  if (master >= 0) ::close(master);
}

void PseudoTerminal::type(std::string_view bytes) const {
  while (!bytes.empty()) {
    pollfd ready{master, POLLOUT, 0};
    // A write may take only part of the bytes, hence the loop. Without room within a second, the
    // rest is dropped silently.
    if (::poll(&ready, 1, 1000) <= 0) return;
    const ssize_t written = ::write(master, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string PseudoTerminal::output() const {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    // Silence ends the collecting; anything written later waits for the next call.
    if (::poll(&ready, 1, 50) <= 0) break;
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

termios PseudoTerminal::modes() const {
  termios now{};
  ::tcgetattr(slave, &now);
  return now;
}

}  // namespace kunnat::support
