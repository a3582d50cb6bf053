// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/keyboard/keyboard.hpp"

namespace kunnat::runtime {

// Loops because an empty text is no key, only a call to repaint; a key or the end of the input
// leaves at once.
std::optional<Text> nextKeyWaiting(Console& console) {
  for (;;) {
    std::optional<Text> key = console.keys.next(true);
    if (!key || !key->empty()) return key;
    console.display.repaint(console.screen);
  }
}

Text waitKey(Console& console) {
  std::optional<Text> key = console.keys.next(false);
  // Used-up input falls through like an empty text, so the last frame is still presented before
  // the program ends.
  if (key && !key->empty()) {
    console.display.presentSuperseded(console.screen, console.clock.now());
    return *key;
  }
  console.display.present(console.screen);
  key = nextKeyWaiting(console);
  if (!key) throw ProgramExit{0};
  return *key;
}

}  // namespace kunnat::runtime
