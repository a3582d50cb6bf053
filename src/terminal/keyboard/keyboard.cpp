/*
 * Turns the console's key source into key texts; a source with no more keys throws ProgramExit{0},
 * which ends the program normally.
 */
#include "terminal/keyboard/keyboard.hpp"

namespace kunnat::terminal {

Text pollKey(Console& console) {
  std::optional<Text> key = console.keys.next(false);
  if (!key) throw ProgramExit{0};
  return *key;
}

Text waitKey(Console& console) {
  console.display.present(console.screen);
  for (;;) {
    std::optional<Text> key = console.keys.next(true);
    if (!key) throw ProgramExit{0};
    if (!key->empty()) return *key;
  }
}

}  // namespace kunnat::terminal
