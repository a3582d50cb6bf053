// SPDX-License-Identifier: GPL-3.0-or-later
// Where the displays' bytes go: a file descriptor in the program, a string in tests and the
// benchmark. A sink also tells the size of the terminal behind it, when there is one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kunnat::platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // std::nullopt when the sink is no terminal or does not know its size.
  virtual std::optional<TerminalSize> terminalSize() const { return std::nullopt; }
};

// The screen could not be written (a closed pipe, a full disk, a closed descriptor, a hung-up
// terminal): the program gives the terminal back and ends rather than run blind. error: errno.
struct ScreenWriteFailed {
  int error = 0;
};

// Writes whole buffers to a descriptor, waiting out EINTR and a descriptor another part of the
// program made non-blocking. The first write that fails otherwise throws ScreenWriteFailed; from
// then on bytes are dropped, so that the give-back on the way out does not throw again.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;
  std::optional<TerminalSize> terminalSize() const override;

 private:
  [[noreturn]] void fail(int error);

  int fd_;
  bool failed_ = false;
};

}  // namespace kunnat::platform
