// SPDX-License-Identifier: GPL-3.0-or-later
// The display for a standard output that is no terminal: plain text frames of the screen, so a
// piped run can be read by a script or a test. A frame is written only when the screen's text
// differs from the last frame: its 25 rows in UTF-8 without trailing blanks, each ended by "\n",
// then a line holding only "\f". No escape sequence, no colour, no bell ever goes out.
#pragma once

#include <string>

#include "platform/tty/byte_sink.hpp"
#include "runtime/console.hpp"
#include "runtime/output/screen.hpp"

namespace kunnat::platform {

class FrameDisplay : public runtime::Display {
 public:
  explicit FrameDisplay(ByteSink& sink) : sink_(sink) {}

  void present(runtime::Screen& screen) override;
  bool interactive() const override { return false; }

  // The frame text of a screen as present writes it.
  static std::string frameOf(const runtime::Screen& screen);

 private:
  ByteSink& sink_;
  std::string lastFrame_;
};

}  // namespace kunnat::platform
