// How long a full screen listing takes and what it sends: 120 municipalities against 1000 kept log
// records in memory, from the key that starts it to the last frame presented, with the bytes each
// page sends to the terminal. Keys are answered at once, so the figure is the program's own time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "loading/program_state.hpp"
#include "reports/screen_listing.hpp"
#include "terminal/console.hpp"
#include "terminal/screen.hpp"

namespace {

using namespace kunnat;
using SteadyClock = std::chrono::steady_clock;

class EndlessKeys : public terminal::KeySource {
 public:
  std::optional<terminal::Text> next(bool) override { return terminal::Text("x"); }
  void discardWaiting() override {}
  bool interactive() const override { return true; }
};

class SystemClock : public terminal::Clock {
 public:
  SteadyClock::time_point now() override { return SteadyClock::now(); }
  void sleepFor(std::chrono::milliseconds duration) override { (void)duration; }
};

// Stands in for the terminal renderer: sends the difference to the last frame as a plain
// renderer would, one byte per changed cell and a cursor address per run of changes, so the byte
// count is what a terminal would receive.
class DiffCountingDisplay : public terminal::Display {
 public:
  void present(terminal::Screen& screen) override {
    std::size_t bytes = 0;
    for (int row = 1; row <= terminal::screenRows; ++row) {
      bool inRun = false;
      for (int column = 1; column <= terminal::screenColumns; ++column) {
        const terminal::Cell& now = screen.cell(row, column);
        terminal::Cell& was = shown_[(row - 1) * terminal::screenColumns + (column - 1)];
        if (now == was) {
          inRun = false;
          continue;
        }
        if (!inRun) bytes += std::snprintf(nullptr, 0, "\x1b[%d;%dH", row, column);
        inRun = true;
        ++bytes;
        was = now;
      }
    }
    bytesPerFrame.push_back(bytes);
    presentedAt.push_back(SteadyClock::now());
  }
  bool interactive() const override { return true; }

  std::vector<std::size_t> bytesPerFrame;
  std::vector<SteadyClock::time_point> presentedAt;

 private:
  std::vector<terminal::Cell> shown_ =
      std::vector<terminal::Cell>(terminal::screenRows * terminal::screenColumns);
};

loading::ProgramState fullDistrict() {
  loading::ProgramState state;
  for (int i = 0; i < loading::municipalitySlots; ++i) {
    state.municipalities[i] = std::to_string(601 + i) + "Kunta numero " + std::to_string(i + 1);
  }
  // Every record belongs to the district; numbers spread over the table so that most
  // municipalities have several matches to draw over each other.
  unsigned seed = 12345;
  for (int i = 0; i < loading::logSlots; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int number = 601 + static_cast<int>((seed >> 16) % 130);
    char line[64];
    std::snprintf(line, sizeof line, "%02d%02d90%04dOH6A%-6d 599579144%-4s %03d note", 1 + i % 28,
                  1 + i % 12, i % 2400, i, i % 3 ? "SSB" : "CW", number);
    state.logRecords[i] = line;
  }
  state.keptCount = loading::logSlots;
  return state;
}

}  // namespace

int main() {
  const loading::ProgramState state = fullDistrict();
  constexpr int runs = 200;
  std::vector<double> millis;
  std::vector<std::size_t> pageBytes;
  std::size_t frames = 0;
  for (int run = 0; run < runs; ++run) {
    terminal::Screen screen;
    DiffCountingDisplay display;
    EndlessKeys keys;
    SystemClock clock;
    terminal::Console console{screen, display, keys, clock};
    const auto start = SteadyClock::now();
    reports::showListing(console, state);
    millis.push_back(
        std::chrono::duration<double, std::milli>(display.presentedAt.back() - start).count());
    frames = display.bytesPerFrame.size();
    pageBytes = display.bytesPerFrame;
  }
  std::sort(millis.begin(), millis.end());
  std::printf("full listing, 120 municipalities x 1000 records, %d runs\n", runs);
  std::printf("  key to last frame: median %.3f ms, min %.3f ms, max %.3f ms\n", millis[runs / 2],
              millis.front(), millis.back());
  std::printf("  frames presented: %zu (one per key wait)\n", frames);
  for (std::size_t page = 0; page < pageBytes.size(); ++page) {
    std::printf("  page %zu: %zu bytes to the terminal\n", page + 1, pageBytes[page]);
  }
  return 0;
}
