// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptor sink: plain write(2) and the window size ioctl, nothing buffered between calls.
#include "platform/tty/byte_sink.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace kunnat::platform {

void FdSink::write(std::string_view bytes) {
  while (!bytes.empty() && !failed_) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd_, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) fail(errno);
    } else {
      // A write of 0 bytes to a regular file is a full one.
      fail(written < 0 ? errno : ENOSPC);
    }
  }
}

void FdSink::fail(int error) {
  failed_ = true;
  throw ScreenWriteFailed{error};
}

std::optional<TerminalSize> FdSink::terminalSize() const {
  winsize size{};
  // A terminal that reports 0 rows or columns counts as one of unknown size.
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return std::nullopt;
  return TerminalSize{size.ws_row, size.ws_col};
}

}  // namespace kunnat::platform
