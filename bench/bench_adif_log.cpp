// SPDX-License-Identifier: GPL-3.0-or-later
// The log load of an ADIF log of 100,000 records (about 25 MB) against a reference reader of the
// same file in the same run (mapped, "<" found with memchr, tags parsed, nothing matched), the load
// through the real file path, as medians of interleaved runs (load, reference, load, reference
// ...) since the machine is shared: the load for one district of a log of all ten, and of a log
// all of one district, for that district against another. The peak memory of a process that
// loads a log is measured for logs made to cost it (a gigabyte of one district, millions of tiny
// records, huge fields, random bytes, a sparse file): the log table holds one slot a
// municipality, so it must stay small whatever the log. Prints figure | kunnat | reference |
// ratio | aim and exits 1 when a figure misses its aim.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "loading/country_load.hpp"
#include "loading/log_load.hpp"
#include "platform/environment.hpp"
#include "platform/files/host_path.hpp"
#include "reports/country_report.hpp"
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

// A logger's export: a header, then records of about 250 bytes with the number (from 10 to 49
// after the district digit) in NOTES. With oneDistrict every record is of district 6, else the
// districts take turns. Written again and again to at least bytes, when given.
fs::path writeLog(const fs::path& folder, const char* name, bool oneDistrict,
                  std::uintmax_t bytes = 0) {
  const fs::path path = folder / name;
  std::ofstream out(path, std::ios::binary);
  out << "Generated for the bench\r\n" << field("ADIF_VER", "3.1.4") << "<EOH>\r\n";
  const char* modes[] = {"SSB", "CW", "FT8", "FM"};
  const char* freqs[] = {"3.512", "7.045", "14.074", "145.500"};
  std::string block;
  std::string all;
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
      if (bytes > 0 && all.size() < (8u << 20)) all += block;
      block.clear();
    }
  }
  out << block;
  for (std::uintmax_t written = records * 250u; written < bytes; written += all.size()) out << all;
  return path;
}

// A file of count copies of one record.
fs::path writeRepeated(const fs::path& folder, const char* name, const std::string& record,
                       std::size_t count) {
  const fs::path path = folder / name;
  std::ofstream out(path, std::ios::binary);
  std::string block;
  while (block.size() < (1u << 20)) block += record;
  const std::size_t perBlock = block.size() / record.size();
  for (std::size_t done = 0; done < count; done += perBlock) {
    out.write(block.data(),
              static_cast<std::streamsize>(std::min(perBlock, count - done) * record.size()));
  }
  return path;
}

struct Load {
  double seconds;
  int kept;
};

// The municipality table of a district: numbers 10 to 49 after its digit, as the logs above use.
loading::MunicipalityTable municipalitiesOf(char digit) {
  loading::MunicipalityTable table;
  for (int i = 0; i < 40; ++i)
    table[static_cast<std::size_t>(i)] = digit + std::to_string(10 + i) + "Kunta";
  table[40] = loading::terminator;
  return table;
}

Load loadDistrict(const fs::path& path, char digit = '6') {
  platform::HostFiles files;
  runtime::Notices notices;
  runtime::Screen screen;
  NoDisplay display;
  NoKeys keys;
  RealClock clock;
  runtime::Console console{screen, display, keys, clock, files, notices};
  const auto started = SteadyClock::now();
  int kept = 0;
  {
    loading::ProgramState state;
    state.logPath = path.string();
    state.districtDigit = std::string(1, digit);
    state.municipalities = municipalitiesOf(digit);
    loading::loadLog(console, state, {});
    kept = state.logTable.counted();
  }
  return {std::chrono::duration<double>(SteadyClock::now() - started).count(), kept};
}

// The whole country's report of the log, as kunnat --report makes it, into memory: the ten
// municipality files from folder, the log read once. Gives its time and the worked count.
std::pair<double, int> reportSeconds(const fs::path& folder, const fs::path& path) {
  platform::HostFiles files({}, {folder.string()});
  const runtime::GlyphEncoder glyphs = runtime::GlyphEncoder::utf8();
  const auto started = SteadyClock::now();
  const loading::CountryLoad load = loading::loadCountry(files, {path.string()}, {}, std::nullopt);
  std::size_t bytes = 0;
  reports::writeCountryReport(load, {}, glyphs,
                              [&](const std::string& line) { bytes += line.size() + 1; });
  int worked = 0;
  for (const loading::District& district : load.districts) {
    for (int i = 0; i < district.log.size(); ++i) worked += !district.log[i].record.empty();
  }
  return {std::chrono::duration<double>(SteadyClock::now() - started).count(),
          bytes > 0 ? worked : -1};
}

// The reference reader: the file mapped whole, each "<" found with memchr, the tag's name, length
// and type read and its data passed over by its length; the records counted, nothing matched or
// kept. Gives its time and the count.
std::pair<double, long> referenceRead(const fs::path& path) {
  const auto started = SteadyClock::now();
  const int fd = open(path.c_str(), O_RDONLY);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) std::exit(2);
  const auto size = static_cast<std::size_t>(status.st_size);
  void* const map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) std::exit(2);
  const char* at = static_cast<const char*>(map);
  const char* const end = at + size;
  long count = 0;
  while (const void* found = std::memchr(at, '<', static_cast<std::size_t>(end - at))) {
    const char* const name = static_cast<const char*>(found) + 1;
    const char* p = name;
    while (p < end && *p != ':' && *p != '>') ++p;
    if (p == end) break;
    if (*p == '>') {
      count += p - name == 3 && (name[0] | 0x20) == 'e' && (name[1] | 0x20) == 'o' &&
               (name[2] | 0x20) == 'r';
      at = p + 1;
      continue;
    }
    std::size_t length = 0;
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p) length = length * 10 + (*p - '0');
    while (p < end && *p != '>') ++p;
    if (p == end) break;
    ++p;
    at = p + std::min(length, static_cast<std::size_t>(end - p));
  }
  munmap(map, size);
  close(fd);
  return {std::chrono::duration<double>(SteadyClock::now() - started).count(), count};
}

// The peak resident size, in KiB, of a process that loads the log for the district: a child of
// this one, which holds little.
long peakKib(const fs::path& path, char digit) {
  const pid_t child = fork();
  if (child == 0) {
    loadDistrict(path, digit);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
  return usage.ru_maxrss;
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

  for (char digit = '0'; digit <= '9'; ++digit) {
    std::ofstream out(folder / (std::string("OHC") + digit + ".DAT"), std::ios::binary);
    for (const runtime::Text& entry : municipalitiesOf(digit)) out << entry << "\r\n";
  }
  std::vector<double> ours, theirs, own, other, country;
  long referenceRecords = 0;
  int countryWorked = 0;
  const Load first = loadDistrict(mixed);
  const Load whole = loadDistrict(all);
  for (int r = 0; r < runs; ++r) {
    ours.push_back(loadDistrict(mixed).seconds);
    const auto [seconds, worked] = reportSeconds(folder, mixed);
    country.push_back(seconds);
    countryWorked = worked;
    const auto [referenceSeconds, counted] = referenceRead(mixed);
    theirs.push_back(referenceSeconds);
    referenceRecords = counted;
    own.push_back(loadDistrict(all, '6').seconds);
    other.push_back(loadDistrict(all, '5').seconds);
  }
  if (countryWorked != 40) {  // each district's records take four of its numbers
    std::printf("FAIL: the report found %d municipalities worked, not 40\n", countryWorked);
    fs::remove_all(folder);
    return 1;
  }
  if (referenceRecords != records) {
    std::printf("FAIL: the reference reader counted %ld records, not %d\n", referenceRecords,
                records);
    fs::remove_all(folder);
    return 1;
  }
  if (first.kept != records / 10 || whole.kept != records) {
    std::printf("FAIL: kept %d and %d records, not %d and %d\n", first.kept, whole.kept,
                records / 10, records);
    fs::remove_all(folder);
    return 1;
  }

  // The logs made to cost memory, one at a time, each removed once measured.
  struct MemoryCase {
    const char* name;
    char digit;
    std::function<fs::path()> make;
  };
  std::mt19937_64 random(19);
  const MemoryCase memoryCases[] = {
      {"1 GB of ADIF, all of the district", '6',
       [&] { return writeLog(folder, "gigabyte.adi", true, 1000u * 1000u * 1000u); }},
      {"2.8 M records <NOTES:3>301<EOR>", '3',
       [&] { return writeRepeated(folder, "tiny.adi", "<NOTES:3>301<EOR>", 2800000); }},
      {"700 records with 64 KiB NOTES", '3',
       [&] {
         const std::string notes = "301" + std::string(64 * 1024 - 3, 'x');
         return writeRepeated(
             folder, "notes.adi",
             "<CALL:5>OH3AB<NOTES:" + std::to_string(notes.size()) + ">" + notes + "<EOR>\r\n",
             700);
       }},
      {"100 MB of random bytes", '3',
       [&] {
         const fs::path path = folder / "random.bin";
         std::ofstream out(path, std::ios::binary);
         std::vector<std::uint64_t> block(1 << 17);
         for (int i = 0; i < 100; ++i) {
           for (std::uint64_t& word : block) word = random();
           out.write(reinterpret_cast<const char*>(block.data()),
                     static_cast<std::streamsize>(block.size() * sizeof block[0]));
         }
         return path;
       }},
      {"1 GB sparse file", '3',
       [&] {
         const fs::path path = folder / "sparse.bin";
         std::ofstream{path};
         fs::resize_file(path, 1000u * 1000u * 1000u);
         return path;
       }},
  };
  constexpr double peakAimMib = 16;
  std::vector<Row> memoryRows;
  for (const MemoryCase& c : memoryCases) {
    const fs::path path = c.make();
    const double peakMib = static_cast<double>(peakKib(path, c.digit)) / 1024;
    fs::remove(path);
    memoryRows.push_back({std::string("peak memory of a load: ") + c.name,
                          format("%.1f MB", peakMib), "-", peakMib, peakAimMib, false});
  }
  fs::remove_all(folder);

  const double load = median(ours);
  const double reference = median(theirs);
  const double ownLoad = median(own);
  const double otherLoad = median(other);
  std::vector<Row> rows = {
      {format("ADIF log %.1f MB, 100,000 records: one district's load (median of 11)", megabytes),
       format("%.1f ms", load * 1e3), format("reference %.1f ms", reference * 1e3),
       reference / load, 0.75, true},
      {"a log all of one district: its load against another district's of the same file",
       format("%.1f ms", ownLoad * 1e3), format("%.1f ms", otherLoad * 1e3), ownLoad / otherLoad,
       1.25, false},
      {"the whole country's report of the same log against one district's load",
       format("%.1f ms", median(country) * 1e3), format("%.1f ms", load * 1e3),
       median(country) / load, 1.3, false},
  };
  rows.insert(rows.end(), memoryRows.begin(), memoryRows.end());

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
