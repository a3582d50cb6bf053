// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/missing_file.hpp"

#include "loading/enter_notice.hpp"
#include "runtime/output/output_device.hpp"

namespace kunnat::loading {

void showMissingFile(runtime::Console& console, std::string_view name) {
  runtime::Screen& screen = console.screen;
  screen.clearScreen();
  screen.moveCursor(10, 28);
  // Three items, so a long name moves to the next line by itself and the closing words after it.
  runtime::printText(screen, "Tiedostoa '", false);
  runtime::printText(screen, name, false);
  runtime::printText(screen, "' Ei l\x94ydy", true);
  waitAtEnterNotice(console);
}

}  // namespace kunnat::loading
