// SPDX-License-Identifier: GPL-3.0-or-later
// Frames are always UTF-8, whatever the locale: they are read by programs, not shown by a
// terminal, and one fixed encoding keeps a script's expected output the same everywhere.
#include "platform/redirected/frame_display.hpp"

#include "runtime/text/cp437.hpp"

namespace kunnat::platform {

using runtime::Screen;
using runtime::screenColumns;
using runtime::screenRows;

std::string FrameDisplay::frameOf(const Screen& screen) {
  std::string frame;
  frame.reserve(screenRows * (screenColumns + 1) + 2);
  for (int row = 1; row <= screenRows; ++row) {
    std::string line = runtime::utf8FromCp437(screen.rowText(row));
    line.erase(line.find_last_not_of(' ') + 1);
    frame += line;
    frame += '\n';
  }
  frame += "\f\n";
  return frame;
}

void FrameDisplay::present(Screen& screen) {
  screen.takeBells();
  std::string frame = frameOf(screen);
  if (frame == lastFrame_) return;
  sink_.write(frame);
  lastFrame_ = std::move(frame);
}

}  // namespace kunnat::platform
