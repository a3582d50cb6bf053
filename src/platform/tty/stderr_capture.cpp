// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe behind descriptor 2 and its reader. The reader is a thread so that a library that
// writes more than a pipe holds while the program is busy never waits on a full pipe; it has every
// signal blocked, so the session's handlers run on the program's own thread. What is told after
// the terminal is given back goes out with read(2) and write(2) alone, so the handlers may tell it
// too; the pipe's read end does not wait, for either of them.
#include "platform/tty/stderr_capture.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/tty/signal_safe_write.hpp"
#include "platform/tty/signals_blocked.hpp"
#include "platform/tty/terminal_device.hpp"
#include "runtime/program_name.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {
namespace {

// The decimal digits of a count, without the allocation a handler may not make.
std::string_view digitsOf(std::uint64_t number, char (&room)[24]) {
  char* end = room + sizeof room;
  char* at = end;
  do {
    *--at = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  return {at, static_cast<std::size_t>(end - at)};
}

// The flag between the reader and the handlers taken for a scope. Every signal is blocked first
// and unblocked last, so that no handler on this thread spins on a flag its own thread holds.
class FlagHeld {
 public:
  explicit FlagHeld(std::atomic_flag& flag) noexcept : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~FlagHeld() { flag_.clear(std::memory_order_release); }
  FlagHeld(const FlagHeld&) = delete;
  FlagHeld& operator=(const FlagHeld&) = delete;

 private:
  const SignalsBlocked blocked_;
  std::atomic_flag& flag_;
};

}  // namespace

StderrCapture::StderrCapture(int terminalFd) {
  if (!sameTerminal(STDERR_FILENO, terminalFd)) return;
  // Looked up now: a signal handler may tell the count, and gettext is not async-signal-safe.
  // English's plural and the catalogs' is n != 1, so 2 stands for every count but 1.
  const auto dropped = [](unsigned long n) {
    return runtime::trn("%s more byte of standard error was dropped",
                        "%s more bytes of standard error were dropped", n);
  };
  droppedOne_ = dropped(1);
  droppedMany_ = dropped(2);
  const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (real >= 0 && ::pipe2(pipe_, O_CLOEXEC) == 0 && ::pipe2(stop_, O_CLOEXEC) == 0) {
    ::fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
    try {
      // The reader inherits the blocked signals.
      const SignalsBlocked blocked;
      reader_ = std::thread([this] { read(); });
    } catch (const std::system_error&) {
    }
  }
  if (!reader_.joinable()) {
    if (real >= 0) ::close(real);
    closePipes();
    return;
  }
  realStderr_ = real;
  ::dup2(pipe_[1], STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
  if (!catching()) return;
  stopReading();
  giveBack();
  closePipes();
  ::close(realStderr_);
}

void StderrCapture::closePipes() noexcept {
  for (int* fds : {pipe_, stop_}) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i] >= 0) ::close(std::exchange(fds[i], -1));
    }
  }
}

void StderrCapture::read() {
  char chunk[4096];
  for (;;) {
    pollfd ready[2] = {{pipe_[0], POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0 && errno != EINTR) return;
    if (ready[1].revents & POLLIN) return;
    bool passOn = false;
    ssize_t count = 0;
    {
      // Read under the flag, so that giveBack, which drains the pipe, never tells a later byte
      // before one the reader has taken.
      const FlagHeld held(held_);
      passOn = passOn_;
      count = ::read(pipe_[0], chunk, sizeof chunk);
      if (count > 0 && !passOn) keep(chunk, static_cast<std::size_t>(count));
    }
    // Outside the flag, so a slow standard error holds up no handler.
    if (count > 0 && passOn)
      writeAll(realStderr_, std::string_view(chunk, static_cast<std::size_t>(count)));
  }
}

void StderrCapture::keep(const char* bytes, std::size_t size) {
  const std::size_t kept = std::min(limit - kept_, size);
  std::memcpy(buffer_ + kept_, bytes, kept);
  kept_ += kept;
  dropped_ += size - kept;
}

void StderrCapture::giveBack() noexcept {
  if (!catching()) return;
  const int savedErrno = errno;
  ::dup2(realStderr_, STDERR_FILENO);
  const FlagHeld held(held_);
  // What the pipe still holds was written before the give-back: it is held and counted alike.
  char chunk[4096];
  for (ssize_t count = 0; (count = ::read(pipe_[0], chunk, sizeof chunk)) > 0;) {
    if (passOn_) {
      writeAll(realStderr_, std::string_view(chunk, static_cast<std::size_t>(count)));
    } else {
      keep(chunk, static_cast<std::size_t>(count));
    }
  }
  writeAll(realStderr_, std::string_view(buffer_, kept_));
  if (kept_ > 0 && buffer_[kept_ - 1] != '\n') writeAll(realStderr_, "\n");
  if (dropped_ > 0) {
    char room[24];
    writeAll(realStderr_, runtime::programName);
    writeAll(realStderr_, ": ");
    // The count stands where the line's first directive does.
    const std::string_view line = dropped_ == 1 ? droppedOne_ : droppedMany_;
    const std::size_t at = line.find('%');
    const std::size_t after = line.find('s', at);
    if (at == std::string_view::npos || after == std::string_view::npos) {
      writeAll(realStderr_, line);
    } else {
      writeAll(realStderr_, line.substr(0, at));
      writeAll(realStderr_, digitsOf(dropped_, room));
      writeAll(realStderr_, line.substr(after + 1));
    }
    writeAll(realStderr_, "\n");
  }
  kept_ = 0;
  dropped_ = 0;
  passOn_ = true;
  errno = savedErrno;
}

void StderrCapture::takeAgain() noexcept {
  if (!catching()) return;
  const int savedErrno = errno;
  {
    const FlagHeld held(held_);
    passOn_ = false;
  }
  ::dup2(pipe_[1], STDERR_FILENO);
  errno = savedErrno;
}

void StderrCapture::stopReading() noexcept {
  if (!reader_.joinable()) return;
  const char byte = 's';
  [[maybe_unused]] const ssize_t written = ::write(stop_[1], &byte, 1);
  reader_.join();
}

}  // namespace kunnat::platform
