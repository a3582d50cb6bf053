// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tty/signal_safe_write.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kunnat::platform {

void writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  // Counted over the whole call and not reset by progress: ten polls of 100 ms bound the wait to
  // about a second.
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
      // A write of 0, another error or an eleventh stall drops the rest.
      return;
    }
  }
}

}  // namespace kunnat::platform
