// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/enter_notice.hpp"

#include "runtime/keyboard/keyboard.hpp"
#include "runtime/output/output_device.hpp"

namespace kunnat::loading {

// Ends a message screen: the prompt goes to a fixed position whatever was printed before, and the
// key is discarded.
void waitAtEnterNotice(runtime::Console& console) {
  console.screen.moveCursor(20, 35);
  runtime::printText(console.screen, "<< Enter >>", true);
  runtime::waitKey(console);
}

}  // namespace kunnat::loading
