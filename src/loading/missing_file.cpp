#include "loading/missing_file.hpp"

#include "runtime/keyboard/keyboard.hpp"
#include "runtime/output/output_device.hpp"

namespace kunnat::loading {

void showMissingFile(terminal::Console& console, std::string_view name) {
  terminal::Screen& screen = console.screen;
  screen.clearScreen();
  screen.moveCursor(10, 28);
  // Three items, so a long name moves to the next line by itself and the closing words after it.
  terminal::printText(screen, "Tiedostoa '", false);
  terminal::printText(screen, name, false);
  terminal::printText(screen, "' Ei l\x94ydy", true);
  waitAtEnterNotice(console);
}

void waitAtEnterNotice(terminal::Console& console) {
  console.screen.moveCursor(20, 35);
  terminal::printText(console.screen, "<< Enter >>", true);
  terminal::waitKey(console);
}

}  // namespace kunnat::loading
