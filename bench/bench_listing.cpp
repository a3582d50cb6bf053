// SPDX-License-Identifier: GPL-3.0-or-later
// How long a full screen listing takes and what it sends: 120 municipalities against 1000 kept log
// records, from the key that starts it to the last frame presented through the terminal renderer,
// with the bytes each page sends to the terminal. Keys are answered at once, so the figure is the
// program's own time; the renderer writes to a string, not to a terminal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "loading/program_state.hpp"
#include "platform/files/host_path.hpp"
#include "platform/tty/terminal_capabilities.hpp"
#include "platform/tty/tty_display.hpp"
#include "reports/screen_listing.hpp"
#include "runtime/console.hpp"
#include "runtime/output/screen.hpp"
#include "support/platform/string_sink.hpp"

namespace {

using namespace kunnat;
using SteadyClock = std::chrono::steady_clock;

// Answers every key wait at once; "6" is the district digit and, later, any key.
class DigitKeys : public runtime::KeySource {
 public:
  std::optional<runtime::Text> next(bool) override { return runtime::Text("6"); }
  void discardWaiting() override {}
  bool interactive() const override { return true; }
};

class SystemClock : public runtime::Clock {
 public:
  SteadyClock::time_point now() override { return SteadyClock::now(); }
  void sleepFor(std::chrono::milliseconds duration) override { (void)duration; }
};

// The real terminal renderer writing to a string, with what each present sent and when.
class MeasuredDisplay : public runtime::Display {
 public:
  explicit MeasuredDisplay(const platform::TerminalCapabilities& capabilities)
      : tty_(sink_, capabilities, runtime::GlyphEncoder::utf8()) {
    sink_.size = platform::TerminalSize{runtime::screenRows, runtime::screenColumns};
  }
  void present(runtime::Screen& screen) override {
    const std::size_t before = sink_.bytes.size();
    tty_.present(screen);
    presentedAt.push_back(SteadyClock::now());
    bytesPerFrame.push_back(sink_.bytes.size() - before);
  }
  bool interactive() const override { return true; }

  std::vector<std::size_t> bytesPerFrame;
  std::vector<SteadyClock::time_point> presentedAt;

 private:
  support::StringSink sink_;
  platform::TtyDisplay tty_;
};

// 120 municipalities and 1000 records of the district, most municipalities with several matches,
// of which the log table keeps the last, as the lines of OHC6.DAT and of the log file.
std::vector<std::string> municipalityLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < loading::municipalitySlots; ++i) {
    lines.push_back(std::to_string(601 + i) + "Kunta numero " + std::to_string(i + 1));
  }
  return lines;
}

constexpr int logRecordCount = 1000;

std::vector<std::string> logLines() {
  std::vector<std::string> lines;
  unsigned seed = 12345;
  for (int i = 0; i < logRecordCount; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Character 36 is always the district digit, so the load keeps all 1000; the table's last
    // entries, numbered from 700, stay unworked.
    const int number = 601 + static_cast<int>((seed >> 16) % 99);
    char line[64];
    std::snprintf(line, sizeof line, "%02d%02d90%04dOH6A%-6d 599579144%-4s %03d note", 1 + i % 28,
                  1 + i % 12, i % 2400, i, i % 3 ? "SSB" : "CW", number);
    lines.push_back(line);
  }
  return lines;
}

struct Measurement {
  std::vector<double> millis;
  std::vector<std::size_t> pageBytes;
};

// Runs the listing the given number of times on a fresh screen and terminal each time, with the
// district key "6" and every later key answered at once.
template <class Listing>
Measurement measure(int runs, const platform::TerminalCapabilities& capabilities, Listing listing) {
  Measurement m;
  for (int run = 0; run < runs; ++run) {
    runtime::Screen screen;
    MeasuredDisplay display(capabilities);
    DigitKeys keys;
    SystemClock clock;
    platform::HostFiles files;
    runtime::Notices notices;
    runtime::Console console{screen, display, keys, clock, files, notices};
    const auto start = SteadyClock::now();
    listing(console);
    m.millis.push_back(
        std::chrono::duration<double, std::milli>(display.presentedAt.back() - start).count());
    m.pageBytes = display.bytesPerFrame;
  }
  std::sort(m.millis.begin(), m.millis.end());
  return m;
}

void report(const char* title, const Measurement& m) {
  const std::size_t runs = m.millis.size();
  std::printf("%s, %zu runs\n", title, runs);
  std::printf("  key to last frame: median %.3f ms, min %.3f ms, max %.3f ms\n", m.millis[runs / 2],
              m.millis.front(), m.millis.back());
  std::printf("  frames presented: %zu, one per key wait\n", m.pageBytes.size());
  std::size_t total = 0;
  for (std::size_t page = 0; page < m.pageBytes.size(); ++page) {
    std::printf("  page %zu: %zu bytes to the terminal\n", page + 1, m.pageBytes[page]);
    total += m.pageBytes[page];
  }
  std::printf("  all pages: %zu bytes\n", total);
}

}  // namespace

int main() {
  const auto municipalities = municipalityLines();
  const auto records = logLines();
  constexpr int runs = 200;
  const auto capabilities = platform::loadTerminalCapabilities("xterm-256color");
  std::printf("terminal: %s%s\n", capabilities.terminalName.c_str(),
              capabilities.fromTerminfo ? "" : " (no terminfo entry: ANSI defaults)");

  loading::ProgramState loaded;
  for (std::size_t i = 0; i < municipalities.size(); ++i)
    loaded.municipalities[i] = municipalities[i];
  loaded.logTable.setNumbers(loaded.municipalities, "6");
  for (const std::string& record : records) {
    if (loading::LogSlot* slot = loaded.logTable.slotFor(loading::recordNumber(record))) {
      loaded.logTable.count(*slot, {}, -1, false);
      loading::LogTable::place(*slot, record);
    }
  }
  report("listing from tables in memory, 120 municipalities x 1000 records",
         measure(runs, capabilities,
                 [&](runtime::Console& console) { reports::showListing(console, loaded); }));

  // The same through the loads, from files in a temporary folder: what key "2" costs in all.
  char folder[] = "/tmp/kunnat-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    std::ofstream table("OHC6.DAT", std::ios::binary);
    for (const auto& line : municipalities) table << line << "\r\n";
    table << "*\r\n";
    std::ofstream log("loki.txt", std::ios::binary);
    for (const auto& line : records) log << line << "\r\n";
  }
  loading::ProgramState state;
  state.logPath = "loki.txt";
  report("listing with the district choice and both loads from files",
         measure(runs, capabilities, [&](runtime::Console& console) {
           reports::runScreenListing(console, state, {});
         }));
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  return 0;
}
