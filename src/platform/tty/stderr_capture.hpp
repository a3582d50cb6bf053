// SPDX-License-Identifier: GPL-3.0-or-later
// Standard error held while the program owns the terminal it draws on, so that nothing a library
// writes there (fontconfig, libcups, a sanitizer's report) lands over the frames: descriptor 2
// points at a pipe, a thread of its own reads the pipe into 64 KiB and counts what is past that,
// and what was held goes to the real standard error once the terminal is given back. A standard
// error that is a file, a pipe or another terminal is left alone. The session drives it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace kunnat::platform {

class StderrCapture {
 public:
  static constexpr std::size_t limit = 64 * 1024;

  // Catches standard error when it is the terminal that terminalFd is; else does nothing at all.
  explicit StderrCapture(int terminalFd);
  // Gives standard error back, if that is not done yet, and ends the reader.
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  bool catching() const { return realStderr_ >= 0; }

  // Async-signal-safe, for the session's handlers too: descriptor 2 back on the real standard
  // error, and every byte held written there in order (with a line end if it lacked one, and a
  // line for the bytes dropped); anything the pipe gets later is passed straight on.
  void giveBack() noexcept;
  // Async-signal-safe: descriptor 2 on the pipe again and the bytes held anew, after a stop.
  void takeAgain() noexcept;

 private:
  void read();
  // Holds what fits of the bytes and counts the rest; with the flag taken.
  void keep(const char* bytes, std::size_t size);
  void stopReading() noexcept;
  void closePipes() noexcept;

  int realStderr_ = -1;
  int pipe_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
  std::thread reader_;
  // Between the reader and the handlers, which may not wait on a mutex; the signals are blocked
  // while it is held, so no handler on the same thread spins on it.
  std::atomic_flag held_ = ATOMIC_FLAG_INIT;
  bool passOn_ = false;
  std::size_t kept_ = 0;
  std::uint64_t dropped_ = 0;
  // The line that tells the bytes dropped, in the user's language, for one byte and for more.
  std::string droppedOne_, droppedMany_;
  char buffer_[limit];
};

}  // namespace kunnat::platform
