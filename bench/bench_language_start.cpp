// SPDX-License-Identifier: GPL-3.0-or-later
// What the languages cost at start: kunnat in a Finnish locale (fi_FI.UTF-8: its catalog loaded and
// the help's every text translated) against the same binary in the same run, in C.UTF-8 (the same
// encoding, English: what the translations cost, judged) and in C (told beside it: a named locale
// costs glibc its alias file, the name's variants and the LC_CTYPE file, some 0.1 ms that C, which
// needs no file, does not pay, and that the program paid for its encoding before it spoke any
// language). Two runs: the program started on piped keys to its menu and ended there (one frame),
// and --help. Each figure is a run of interleaved pairs (the two locales one after the other, in
// turns first), its ratio the median of the pairs' ratios beside the spread of their middle half.
// Prints figure | Finnish | reference | ratio | spread | aim, and exits 1 when a judged ratio is
// over its aim of 1.05.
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
#include <utility>
#include <vector>

#include "support/test_locales.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int pairs = 61;
constexpr double aim = 1.05;

struct Locale {
  const char* name;
  std::string locpath;
};

// One run of the binary in folder, keys on standard input, output to /dev/null: its seconds.
double runSeconds(const fs::path& folder, const Locale& locale, const char* argument) {
  const auto started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(::open("keys", O_RDONLY), 0);
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    ::dup2(::open("/dev/null", O_WRONLY), 2);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"}) ::unsetenv(name);
    ::setenv("LANG", locale.name, 1);
    ::setenv("LOCPATH", locale.locpath.c_str(), 1);
    if (argument != nullptr) {
      ::execl(KUNNAT_BINARY, KUNNAT_BINARY, argument, nullptr);
    } else {
      ::execl(KUNNAT_BINARY, KUNNAT_BINARY, nullptr);
    }
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_language_start: kunnat %s in %s failed\n",
                 argument != nullptr ? argument : "", locale.name);
    std::exit(1);
  }
  return std::chrono::duration<double>(Clock::now() - started).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Prints the figure's row; true when its ratio meets the aim or the figure is only told.
bool figure(const char* name, const fs::path& folder, const Locale (&locales)[2],
            const char* argument, bool judged) {
  std::vector<double> seconds[2], ratios;
  for (int pair = 0; pair < pairs; ++pair) {
    double time[2];
    for (int turn = 0; turn < 2; ++turn) {
      const int side = (pair + turn) % 2;
      time[side] = runSeconds(folder, locales[side], argument);
    }
    for (int side = 0; side < 2; ++side) seconds[side].push_back(time[side]);
    ratios.push_back(time[0] / time[1]);
  }
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  const double ratio = median(ratios);
  const bool met = ratio <= aim;
  std::printf("%-34s | %7.2f ms | %7.2f ms | %5.3f | %.3f-%.3f | %s\n", name,
              median(seconds[0]) * 1e3, median(seconds[1]) * 1e3, ratio, sorted[sorted.size() / 4],
              sorted[sorted.size() * 3 / 4],
              !judged ? "told"
              : met   ? "<= 1.05"
                      : "<= 1.05 MISSED");
  return met || !judged;
}

}  // namespace

int main() {
  const fs::path folder =
      fs::temp_directory_path() / ("kunnat-bench-language-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The menu, then key 5: the program's start, its first frame and its end.
  std::ofstream(folder / "keys") << "5";
  const std::string locpath =
      kunnat::support::madeLocaleFolder((fs::path(KUNNAT_BUILD_DIR) / "test-locales").string());
  const Locale finnish{"fi_FI.UTF-8", locpath};
  const Locale english[2][2] = {{finnish, {"C.UTF-8", locpath}}, {finnish, {"C", locpath}}};
  std::printf("%-34s | %10s | %10s | %5s | %11s | aim\n", "figure (median of 61 pairs)", "Finnish",
              "reference", "ratio", "spread");
  bool met = figure("start to the menu, against C.UTF-8", folder, english[0], nullptr, true);
  met = figure("--help, against C.UTF-8", folder, english[0], "--help", true) && met;
  figure("start to the menu, against C", folder, english[1], nullptr, false);
  figure("--help, against C", folder, english[1], "--help", false);
  fs::remove_all(folder);
  return met ? 0 : 1;
}
