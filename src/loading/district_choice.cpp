// SPDX-License-Identifier: GPL-3.0-or-later
// The district prompt: only a digit key continues; the digit is not echoed.
#include "loading/district_choice.hpp"

#include "loading/districts.hpp"
#include "runtime/keyboard/keyboard.hpp"
#include "runtime/output/output_device.hpp"

namespace kunnat::loading {

void chooseDistrict(runtime::Console& console, ProgramState& state) {
  console.screen.clearScreen();
  console.screen.moveCursor(10, 25);
  runtime::printText(console.screen, "Piirinumero > ", true);
  for (;;) {
    const Text key = runtime::waitKey(console);
    if (isDistrictDigit(key)) {
      state.districtDigit = key;
      break;
    }
  }
  console.screen.clearScreen();
}

}  // namespace kunnat::loading
