// SPDX-License-Identifier: GPL-3.0-or-later
// Keys from a standard input that is a file or a pipe: each byte is one keystroke, untranslated
// (13 and 10, 253 and 254 included). No decoding, no Esc timeout: nothing here is a terminal.
#pragma once

#include <string>

#include "runtime/console.hpp"

namespace kunnat::platform {

class PipeKeySource : public runtime::KeySource {
 public:
  // fd is not owned; it is read in blocks.
  explicit PipeKeySource(int fd);

  // Without block it never waits: a pipe is polled, a regular file is always ready.
  std::optional<runtime::Text> next(bool block) override;
  // Drops the bytes read and not yet taken, and those readable without waiting (for a file,
  // the rest of it).
  void discardWaiting() override;
  bool interactive() const override { return false; }

 private:
  // False when nothing came: the end of input, or (without block) nothing waiting yet.
  bool fill(bool block);

  int fd_;
  bool regularFile_;
  bool ended_ = false;
  std::string bytes_;
  std::size_t taken_ = 0;
};

}  // namespace kunnat::platform
