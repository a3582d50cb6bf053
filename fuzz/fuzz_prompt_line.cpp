// Redirected standard input driving prompted entries: the first two bytes place the prompt, the
// third switches the key label line, the rest are the keystrokes. Every entry must end in an item
// of at most 255 characters, the break, or failure 62, with the cursor on the screen throughout.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

#include "terminal/files/failure.hpp"
#include "terminal/keyboard/keyboard.hpp"

namespace {

using namespace kunnat::terminal;

class PipedKeys : public KeySource {
 public:
  PipedKeys(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  std::optional<Text> next(bool) override {
    if (bytes_.empty()) return std::nullopt;
    const Text k(1, static_cast<char>(bytes_.front()));
    bytes_.pop_front();
    return k;
  }
  void discardWaiting() override { bytes_.clear(); }
  bool interactive() const override { return false; }

 private:
  std::deque<std::uint8_t> bytes_;
};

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

class StillClock : public Clock {
 public:
  std::chrono::steady_clock::time_point now() override { return {}; }
  void sleepFor(std::chrono::milliseconds) override {}
};

// An entry never opens a file.
class NoFiles : public DataFiles {
 public:
  std::unique_ptr<ByteSource> open(std::string_view) override { std::abort(); }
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
  PipedKeys keys(data + 3, size - 3);
  StillClock clock;
  NoFiles files;
  Console console{*screen, display, keys, clock, files};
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
