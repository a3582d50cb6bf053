// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat --map against kunnat --report on the same log, the real binary each time: the example log
// and a 200 MB ADIF log made of its records again and again. Medians of interleaved runs (report,
// SVG, PDF, PNG, report ...), since the machine may be shared; the peak memory of each. The aim:
// each map at most 1.5 times the report's time plus 100 ms. Fails when a map misses it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int rounds = 7;
constexpr double timesReport = 1.5, allowanceSeconds = 0.100;
constexpr std::size_t bigLogBytes = 200u * 1024u * 1024u;

struct Run {
  double seconds = 0;
  long peakKib = 0;
};

// The binary in folder with the arguments, its output to /dev/null.
Run run(const fs::path& folder, std::vector<std::string> arguments) {
  const std::string what = arguments.front();
  const auto started = Clock::now();
  const kunnat::support::ProgramResult result = kunnat::support::runProgram(
      folder,
      {.arguments = std::move(arguments),
       .environment = {{"XDG_DATA_HOME", "/nonexistent"}, {"XDG_DATA_DIRS", "/nonexistent"}},
       .outPath = "/dev/null"});
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (result.status != 0) {
    std::fprintf(stderr, "bench_map: kunnat %s failed\n", what.c_str());
    std::exit(1);
  }
  return {seconds, result.peakKib};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The example log's records, again and again after its header, to the size.
void writeBigLog(const fs::path& example, const fs::path& path) {
  std::ifstream in(example, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::size_t body = text.find("<EOH>") + 5;
  std::ofstream out(path, std::ios::binary);
  out << text.substr(0, body);
  const std::string records = text.substr(body);
  for (std::size_t written = body; written < bigLogBytes; written += records.size()) out << records;
}

}  // namespace

int main() {
  const fs::path folder =
      fs::temp_directory_path() / ("kunnat-bench-map-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(KUNNAT_EXAMPLES)) {
    fs::copy(entry.path(), folder, fs::copy_options::overwrite_existing);
  }
  writeBigLog(fs::path(KUNNAT_EXAMPLES) / "loki.adi", folder / "big.adi");

  bool missed = false;
  std::printf("%-34s %10s %10s %10s %10s  %s\n", "kunnat --map FILE against --report", "report",
              "map", "aim", "peak", "size");
  for (const char* log : {"loki.adi", "big.adi"}) {
    std::vector<double> report;
    std::vector<std::vector<double>> maps(3);
    long reportPeak = 0;
    std::vector<long> mapPeaks(3, 0);
    const char* files[] = {"kartta.svg", "kartta.pdf", "kartta.png"};
    for (int round = 0; round < rounds; ++round) {
      const Run r = run(folder, {"--report", log});
      report.push_back(r.seconds);
      reportPeak = std::max(reportPeak, r.peakKib);
      for (std::size_t f = 0; f < 3; ++f) {
        const Run m = run(folder, {"--map", files[f], log});
        maps[f].push_back(m.seconds);
        mapPeaks[f] = std::max(mapPeaks[f], m.peakKib);
      }
    }
    const double reportSeconds = median(report);
    const double aim = timesReport * reportSeconds + allowanceSeconds;
    std::printf("%-34s %8.1fms %10s %10s %8ldKi\n", (std::string(log) + ": --report").c_str(),
                reportSeconds * 1e3, "", "", reportPeak);
    for (std::size_t f = 0; f < 3; ++f) {
      const double seconds = median(maps[f]);
      const bool within = seconds <= aim;
      missed = missed || !within;
      std::printf("%-34s %10s %8.1fms %8.1fms %8ldKi  %ju bytes%s\n",
                  (std::string(log) + ": --map " + files[f]).c_str(), "", seconds * 1e3, aim * 1e3,
                  mapPeaks[f], static_cast<std::uintmax_t>(fs::file_size(folder / files[f])),
                  within ? "" : "  MISSES THE AIM");
    }
  }
  fs::remove_all(folder);
  return missed ? 1 : 0;
}
