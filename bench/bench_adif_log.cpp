// SPDX-License-Identifier: GPL-3.0-or-later
// The log load of an ADIF log of 100,000 records (about 25 MB) against `wc -l` on the same file in
// the same run: the load for one district of a log of all ten, through the real file path, as
// medians of interleaved runs (load, wc, load, wc ...) since the machine is shared. The memory the
// load adds is measured too, for that log and for one whose every record is kept: it must grow
// with the records kept, not with the file. Prints figure | kunnat | reference | ratio | aim and
// exits 1 when a figure misses its aim.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "loading/log_load.hpp"
#include "platform/environment.hpp"
#include "platform/files/host_path.hpp"
#include "runtime/console.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kunnat;
using SteadyClock = std::chrono::steady_clock;

constexpr int records = 100000;
constexpr int runs = 11;

class NoKeys : public runtime::KeySource {
 public:
  std::optional<runtime::Text> next(bool) override { return runtime::Text(" "); }
  void discardWaiting() override {}
  bool interactive() const override { return false; }
};

class NoDisplay : public runtime::Display {
 public:
  void present(runtime::Screen&) override {}
  bool interactive() const override { return false; }
};

class RealClock : public runtime::Clock {
 public:
  SteadyClock::time_point now() override { return SteadyClock::now(); }
  void sleepFor(std::chrono::milliseconds) override {}
};

std::string field(const char* name, const std::string& value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// A logger's export: a header, then records of about 250 bytes with the number in NOTES. With
// oneDistrict every record is of district 6, else the districts take turns.
fs::path writeLog(const fs::path& folder, const char* name, bool oneDistrict) {
  const fs::path path = folder / name;
  std::ofstream out(path, std::ios::binary);
  out << "Generated for the bench\r\n" << field("ADIF_VER", "3.1.4") << "<EOH>\r\n";
  const char* modes[] = {"SSB", "CW", "FT8", "FM"};
  const char* freqs[] = {"3.512", "7.045", "14.074", "145.500"};
  std::string block;
  for (int i = 0; i < records; ++i) {
    const int district = oneDistrict ? 6 : i % 10;
    char date[16];
    std::snprintf(date, sizeof date, "2023%02d%02d", 1 + i % 12, 1 + i % 28);
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", i % 24, i % 60, i % 60);
    block += field("QSO_DATE", date) + field("TIME_ON", time) + field("TIME_OFF", time) +
             field("CALL", "OH" + std::to_string(district) + "ABC") + field("FREQ", freqs[i % 4]) +
             field("BAND", "20m") + field("MODE", modes[i % 4]) + field("RST_SENT", "59") +
             field("RST_RCVD", "57") + field("NAME", "P\xc3\xa4ivi Virtanen") +
             field("QTH", "Sein\xc3\xa4joki") + field("MY_GRIDSQUARE", "KP20le") +
             field("NOTES",
                   std::to_string(district) + std::to_string(10 + i % 40) + " Sein\xc3\xa4joki") +
             field("STATION_CALLSIGN", "OH6XYZ") + "<EOR>\r\n";
    if (block.size() > (1u << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  return path;
}

// VmRSS or VmHWM of this process, in KiB.
long statusKib(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size() + 1);
  }
  return -1;
}

struct Load {
  double seconds;
  int kept;
  long addedKib;  // the peak resident size the load added
};

Load loadDistrict(const fs::path& path) {
  platform::HostFiles files;
  runtime::Notices notices;
  runtime::Screen screen;
  NoDisplay display;
  NoKeys keys;
  RealClock clock;
  runtime::Console console{screen, display, keys, clock, files, notices};
  // A fresh peak for this load alone.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = statusKib("VmRSS:");
  const auto started = SteadyClock::now();
  long added = 0;
  int kept = 0;
  {
    loading::ProgramState state;
    state.logPath = path.string();
    state.districtDigit = "6";
    loading::loadLog(console, state);
    kept = state.keptCount;
    added = statusKib("VmHWM:") - before;
  }
  return {std::chrono::duration<double>(SteadyClock::now() - started).count(), kept, added};
}

double wcSeconds(const fs::path& path) {
  const auto started = SteadyClock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execlp("wc", "wc", "-l", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
  return std::chrono::duration<double>(SteadyClock::now() - started).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Row {
  std::string figure, ours, theirs;
  double value;  // a ratio, or the figure itself where there is no reference
  double aim;
  bool atLeast;
  bool met() const { return atLeast ? value >= aim : value <= aim; }
};

std::string format(const char* pattern, double value) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

int main() {
  const fs::path folder =
      fs::temp_directory_path() / ("kunnat-bench-adif-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path mixed = writeLog(folder, "mixed.adi", false);
  const fs::path all = writeLog(folder, "district6.adi", true);
  const double megabytes = static_cast<double>(fs::file_size(mixed)) / 1e6;

  // The memory figures come from the first load of each log, before the heap holds anything freed.
  std::vector<double> ours, theirs;
  const Load first = loadDistrict(mixed);
  const Load whole = loadDistrict(all);
  for (int r = 0; r < runs; ++r) {
    ours.push_back(loadDistrict(mixed).seconds);
    theirs.push_back(wcSeconds(mixed));
  }
  fs::remove_all(folder);
  if (first.kept != records / 10 || whole.kept != records) {
    std::printf("FAIL: kept %d and %d records, not %d and %d\n", first.kept, whole.kept,
                records / 10, records);
    return 1;
  }

  const double load = median(ours);
  const double wc = median(theirs);
  const std::vector<Row> rows = {
      {format("ADIF log %.1f MB, 100,000 records: one district's load (median of 11)", megabytes),
       format("%.1f ms", load * 1e3), format("wc -l %.1f ms", wc * 1e3), wc / load, 0.1, true},
      {"the same load, time", format("%.1f ms", load * 1e3), "-", load * 1e3, 150, false},
      {"memory added, 10,000 records kept against 100,000 kept",
       format("%.1f MB", static_cast<double>(first.addedKib) / 1024),
       format("%.1f MB", static_cast<double>(whole.addedKib) / 1024),
       static_cast<double>(first.addedKib) / static_cast<double>(whole.addedKib), 0.25, false},
      {"memory added per kept record, 100,000 kept",
       format("%.0f B", static_cast<double>(whole.addedKib) * 1024 / records), "-",
       static_cast<double>(whole.addedKib) * 1024 / records, 256, false},
  };

  std::printf("| figure | kunnat | reference | ratio | aim |\n|---|---|---|---|---|\n");
  bool allMet = true;
  for (const Row& row : rows) {
    const bool ratio = row.theirs != "-";
    std::printf("| %s | %s | %s | %s | %s %s%s |\n", row.figure.c_str(), row.ours.c_str(),
                row.theirs.c_str(), ratio ? format("%.3fx", row.value).c_str() : "-",
                row.atLeast ? ">=" : "<=", format(ratio ? "%.2fx" : "%.0f", row.aim).c_str(),
                row.met() ? "" : " MISSED");
    allMet = allMet && row.met();
  }
  if (!allMet) {
    std::printf("FAIL: a figure misses its aim\n");
    return 1;
  }
  return 0;
}
