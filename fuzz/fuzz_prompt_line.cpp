// SPDX-License-Identifier: GPL-3.0-or-later
// Redirected standard input driving prompted entries: the first two bytes place the prompt, the
// third switches the key label line, the rest are the keystrokes. Every entry must end in an item
// of at most 255 characters, the break, or failure 62, with the cursor on the screen throughout.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "runtime/failure.hpp"
#include "runtime/keyboard/prompt_line.hpp"
#include "support/fakes.hpp"

namespace {

using namespace kunnat::runtime;

void checkCursor(const Screen& screen) {
  if (screen.cursorRow() < 1 || screen.cursorRow() > screenRows || screen.cursorColumn() < 1 ||
      screen.cursorColumn() > fullLineColumn) {
    std::abort();
  }
}

class CheckingDisplay : public Display {
 public:
  void present(Screen& screen) override {
    checkCursor(screen);
    screen.takeBells();
  }
  bool interactive() const override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // On the heap, so that a write outside the cells meets the sanitizer's red zone.
  auto screen = std::make_unique<Screen>();
  screen->setKeyLabelsShown(data[2] & 1);
  screen->moveCursor(1 + data[0] % (screen->keyLabelsShown() ? windowRows : screenRows),
                     1 + data[1] % screenColumns);
  CheckingDisplay display;
  kunnat::support::ScriptedKeys keys("", false);
  keys.typeBytes(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
  keys.endInputAfterScript();
  kunnat::support::FakeClock clock;
  kunnat::support::MemoryFiles files;
  kunnat::runtime::Notices notices;
  Console console{*screen, display, keys, clock, files, notices};
  try {
    for (;;) {
      if (promptLine(console, "Nimi").size() > 255) std::abort();
      checkCursor(*screen);
    }
  } catch (const Failure& failure) {
    if (failure.number() != ErrorNumber::inputPastEndOfFile) std::abort();
  } catch (const ProgramExit&) {
  }
  checkCursor(*screen);
  return 0;
}
