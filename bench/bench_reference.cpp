// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat against references in the same run, on a real pseudo-terminal of 80x25 read back through
// libvterm: a minimal curses program (curses_reference) that draws the very screens kunnat drew,
// cell for cell, and `wc -l` for the item reader. First kunnat's screens of a whole session are
// recorded, then the reference must show the same at every step, or the bench fails. The machine
// is shared, so every timed figure is a run of interleaved pairs (kunnat and the reference one
// after the other, in turns first): its ratio is the median of the pairs' ratios, beside the spread
// of the middle half of them, and the verdict is on that median, which a few slow pairs cannot
// move. Prints figure | kunnat | reference | ratio | spread | aim, and exits 1 when a ratio misses
// its aim.
#include <fcntl.h>
#include <linux/perf_event.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_harness.hpp"
#include "generated_log.hpp"
#include "platform/files/host_path.hpp"
#include "runtime/files/text_file.hpp"

namespace {

namespace fs = std::filesystem;
using kunnat::support::PtyHarness;
using kunnat::support::PtyOptions;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// ---- the session: one key a step, and the screen each key leads to

struct Step {
  const char* key;
  const char* screen;
};

// Every byte is one key; the last one ends the program.
const std::vector<Step> session = {
    {"", "start: menu"},
    {"4", "help"},
    {" ", "menu"},
    {"1", "path prompt"},
    {"l", "typed character"},
    {"o", "typed character"},
    {"k", "typed character"},
    {"i", "typed character"},
    {".", "typed character"},
    {"t", "typed character"},
    {"x", "typed character"},
    {"t", "typed character"},
    {"x", "typed character"},
    {"\x7f", "Backspace"},
    {"\r", "menu with path"},
    {"4", "help"},
    {" ", "menu"},
    {"2", "district prompt"},
    {"6", "listing page"},
    {" ", "listing page"},
    {" ", "listing page"},
    {" ", "listing page"},
    {" ", "last listing page, summary"},
    {" ", "menu again"},
    {"3", "sheet: district prompt"},
    {"6", "sheet: title prompt"},
    {"O", "typed character"},
    {"H", "typed character"},
    {"\r", "sheet: printer ready prompt"},
    {"k", "sheet: new paper prompt"},
    {"k", "menu after the sheet"},
    {"5", "exit"},
};

struct ShownCell {
  char32_t glyph;
  kunnat::support::CellLook look;
};

struct Shown {
  std::vector<ShownCell> cells;
  bool cursorVisible = false;
  int cursorRow = 0;
  int cursorColumn = 0;
};

Shown shownOn(const PtyHarness& run) {
  Shown shown;
  shown.cells.reserve(25 * 80);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column)
      shown.cells.push_back({run.glyphAt(row, column), run.cellColours(row, column)});
  }
  shown.cursorVisible = run.cursorVisible();
  shown.cursorRow = run.cursorRow();
  shown.cursorColumn = run.cursorColumn();
  return shown;
}

bool sameColour(const kunnat::support::CellColour& a, const kunnat::support::CellColour& b) {
  return a.isDefault == b.isDefault && a.index == b.index && a.red == b.red && a.green == b.green &&
         a.blue == b.blue;
}

// Where two screens differ, in words; empty when they are the same. The cursor shape is left
// out: curses has no way to set it.
std::string difference(const Shown& want, const Shown& got) {
  for (std::size_t i = 0; i < want.cells.size(); ++i) {
    const ShownCell& a = want.cells[i];
    const ShownCell& b = got.cells[i];
    if (a.glyph != b.glyph || !sameColour(a.look.foreground, b.look.foreground) ||
        !sameColour(a.look.background, b.look.background) || a.look.bold != b.look.bold ||
        a.look.blink != b.look.blink) {
      std::ostringstream where;
      where << "cell " << i / 80 + 1 << "," << i % 80 + 1 << ": U+" << std::hex
            << static_cast<unsigned>(a.glyph) << " fg " << std::dec << a.look.foreground.index
            << " bg " << a.look.background.index << " against U+" << std::hex
            << static_cast<unsigned>(b.glyph) << " fg " << std::dec << b.look.foreground.index
            << " bg " << b.look.background.index;
      return where.str();
    }
  }
  if (want.cursorVisible != got.cursorVisible) return "cursor visibility";
  if (want.cursorVisible &&
      (want.cursorRow != got.cursorRow || want.cursorColumn != got.cursorColumn))
    return "cursor position";
  return {};
}

// A step that cannot be measured at all: the run ends with it.
struct BenchFailure {
  std::string why;
};

[[noreturn]] void fail(const std::string& why) { throw BenchFailure{why}; }

// ---- running the two programs

struct Setup {
  fs::path folder;
  fs::path screensFile;
  fs::path menuFile;
  fs::path printerFile;
};

PtyOptions optionsFor(const Setup& setup) {
  PtyOptions options;
  options.workingDirectory = setup.folder.string();
  options.environment = {{"KUNNAT_PRINTER", setup.printerFile.string()}};
  return options;
}

std::unique_ptr<PtyHarness> start(bool reference, const Setup& setup) {
  PtyOptions options = optionsFor(setup);
  if (reference) options.arguments = {setup.screensFile.string()};
  return std::make_unique<PtyHarness>(reference ? KUNNAT_REFERENCE_BINARY : KUNNAT_BINARY, options);
}

// Reads until nothing has come for the quiet time.
void settleQuiet(PtyHarness& run, Milliseconds quiet) {
  for (;;) {
    const std::size_t before = run.output().size();
    run.settle(quiet);
    if (run.output().size() == before) return;
  }
}

long procField(pid_t pid, const char* file, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return -1;
}

long wakeUps(pid_t pid) {
  return procField(pid, "status", "voluntary_ctxt_switches:") +
         procField(pid, "status", "nonvoluntary_ctxt_switches:");
}

struct SessionRun {
  std::vector<std::size_t> bytes;  // per step
  long peakKib = 0;
  long idleWakeUps = 0;
  std::string failure;
};

// One whole session; with `expected`, every step must show its screen, else the screens the
// program showed are recorded into `recorded`.
SessionRun runSession(bool reference, const Setup& setup, const std::vector<Shown>* expected,
                      std::vector<Shown>* recorded) {
  SessionRun result;
  std::unique_ptr<PtyHarness> run = start(reference, setup);
  for (std::size_t i = 0; i < session.size(); ++i) {
    const bool last = i + 1 == session.size();
    if (last) {
      // Idle at the menu: a program blocked on the keyboard does not wake at all.
      const long before = wakeUps(run->pid());
      ::usleep(300 * 1000);
      result.idleWakeUps = wakeUps(run->pid()) - before;
      result.peakKib = procField(run->pid(), "status", "VmHWM:");
    }
    const std::size_t bytesBefore = run->output().size();
    run->send(session[i].key);
    if (last) {
      if (!run->waitForExit()) result.failure = "did not end";
    } else if (expected) {
      const Shown& want = (*expected)[i];
      if (!run->waitFor([&](const PtyHarness& h) { return difference(want, shownOn(h)).empty(); },
                        Milliseconds{5000})) {
        result.failure = std::string("step ") + std::to_string(i) + " (" + session[i].screen +
                         "): " + difference(want, shownOn(*run));
        return result;
      }
    }
    settleQuiet(*run, Milliseconds{expected ? 5 : 80});
    result.bytes.push_back(run->output().size() - bytesBefore);
    if (std::getenv("KUNNAT_BENCH_SHOW_BYTES") != nullptr && expected) {
      // For finding where the bytes of a screen go: each step's bytes, escaped.
      std::printf("%s %zu %s:", reference ? "reference" : "kunnat", i, session[i].screen);
      for (std::size_t b = bytesBefore; b < run->output().size(); ++b) {
        const auto byte = static_cast<unsigned char>(run->output()[b]);
        if (byte >= 0x20 && byte < 0x7f)
          std::putchar(byte);
        else
          std::printf("\\x%02x", byte);
      }
      std::printf("\n");
    }
    if (recorded && !last) recorded->push_back(shownOn(*run));
  }
  if (expected) {
    // After the end: both must leave the terminal's own screen as it was.
    const std::string left = difference(expected->back(), shownOn(*run));
    if (!left.empty()) result.failure = "after the end: " + left;
  } else if (recorded) {
    recorded->push_back(shownOn(*run));
  }
  return result;
}

// Exec to the first screen fully shown, in microseconds.
double timeToMenu(bool reference, const Setup& setup, const Shown& menu, std::string& failure) {
  const auto started = Clock::now();
  std::unique_ptr<PtyHarness> run = start(reference, setup);
  if (!run->waitFor([&](const PtyHarness& h) { return difference(menu, shownOn(h)).empty(); },
                    Milliseconds{5000})) {
    failure = "menu not shown";
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - started).count();
}

void writeScreens(const fs::path& path, const std::vector<Shown>& screens) {
  std::ofstream out(path, std::ios::binary);
  const auto number = static_cast<std::int32_t>(screens.size());
  out.write(reinterpret_cast<const char*>(&number), sizeof number);
  for (const Shown& screen : screens) {
    for (const ShownCell& cell : screen.cells) {
      const std::uint32_t codePoint = cell.glyph;
      const std::uint8_t bytes[4] = {
          static_cast<std::uint8_t>(cell.look.foreground.index),
          static_cast<std::uint8_t>(cell.look.background.index),
          static_cast<std::uint8_t>((cell.look.bold ? 1 : 0) | (cell.look.blink ? 2 : 0)), 0};
      out.write(reinterpret_cast<const char*>(&codePoint), sizeof codePoint);
      out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    const std::int32_t cursor[3] = {screen.cursorRow - 1, screen.cursorColumn - 1,
                                    screen.cursorVisible ? 1 : 0};
    out.write(reinterpret_cast<const char*>(cursor), sizeof cursor);
  }
}

// ---- key to frame: one key and the way back, again and again in two programs that stay up

// A key timed from the screen before it to its own screen, and the key back.
struct KeyLoop {
  const char* kind;
  // The session steps (from 1) that lead from the start to the loop's first screen.
  std::vector<std::size_t> leadIn;
  const char* timedKey;
  const char* backKey;
};

const std::vector<KeyLoop> keyLoops = {
    {"help", {}, "4", " "},
    {"typed character", {3}, "l", "\x7f"},
};

// Pairs of each key loop, and the untimed ones first that bring both programs up to speed.
constexpr int keyPairs = 61;
constexpr int warmUpPairs = 3;

// The screens of a key loop: those of its lead-in, then the timed key's and the back key's.
struct LoopScreens {
  std::vector<Shown> leadIn;
  Shown timed;
  Shown back;
};

void expectScreen(PtyHarness& run, const Shown& want, const std::string& what) {
  if (!run.waitFor([&](const PtyHarness& h) { return difference(want, shownOn(h)).empty(); },
                   Milliseconds{5000}))
    fail(what + ": " + difference(want, shownOn(run)));
}

// kunnat's screens of a loop, each read once nothing more has come.
LoopScreens recordLoop(const KeyLoop& loop, const Setup& setup, const std::vector<Shown>& screens) {
  LoopScreens recorded;
  std::unique_ptr<PtyHarness> run = start(false, setup);
  expectScreen(*run, screens[0], "kunnat, start");
  recorded.leadIn.push_back(screens[0]);
  for (std::size_t step : loop.leadIn) {
    run->send(session[step].key);
    expectScreen(*run, screens[step], std::string("kunnat, ") + session[step].screen);
    recorded.leadIn.push_back(screens[step]);
  }
  run->send(loop.timedKey);
  settleQuiet(*run, Milliseconds{80});
  recorded.timed = shownOn(*run);
  run->send(loop.backKey);
  settleQuiet(*run, Milliseconds{80});
  recorded.back = shownOn(*run);
  return recorded;
}

// The microseconds from each timed key to its screen in both programs, pair by pair.
std::vector<double> keyLoopRatios(const KeyLoop& loop, Setup setup, const LoopScreens& screens,
                                  std::vector<double> (&micros)[2]) {
  std::vector<Shown> forReference = screens.leadIn;
  for (int cycle = 0; cycle < warmUpPairs + keyPairs; ++cycle) {
    forReference.push_back(screens.timed);
    forReference.push_back(screens.back);
  }
  // One more, so that the reference is still up after the last back key: it ends after its last.
  forReference.push_back(screens.timed);
  setup.screensFile = setup.folder / "loop.bin";
  writeScreens(setup.screensFile, forReference);
  std::unique_ptr<PtyHarness> runs[2];
  for (int program = 0; program < 2; ++program) {
    runs[program] = start(program == 1, setup);
    PtyHarness& run = *runs[program];
    expectScreen(run, screens.leadIn[0], loop.kind);
    for (std::size_t step = 0; step < loop.leadIn.size(); ++step) {
      run.send(session[loop.leadIn[step]].key);
      expectScreen(run, screens.leadIn[step + 1], loop.kind);
    }
  }
  std::vector<double> ratios;
  auto timedOnce = [&](int program) {
    PtyHarness& run = *runs[program];
    const auto sent = Clock::now();
    run.send(loop.timedKey);
    expectScreen(run, screens.timed, std::string(program ? "reference, " : "kunnat, ") + loop.kind);
    const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
    settleQuiet(run, Milliseconds{5});
    run.send(loop.backKey);
    expectScreen(run, screens.back, std::string(program ? "reference, " : "kunnat, ") + loop.kind);
    settleQuiet(run, Milliseconds{5});
    return elapsed;
  };
  for (int pair = 0; pair < warmUpPairs + keyPairs; ++pair) {
    const int first = pair % 2;
    double elapsed[2];
    elapsed[first] = timedOnce(first);
    elapsed[1 - first] = timedOnce(1 - first);
    if (pair < warmUpPairs) continue;
    micros[0].push_back(elapsed[0]);
    micros[1].push_back(elapsed[1]);
    ratios.push_back(elapsed[0] / elapsed[1]);
  }
  return ratios;
}

// ---- page keys typed ahead: kunnat alone, the bytes of four page keys sent at once

constexpr std::size_t firstListingStep = 18;
constexpr std::size_t typedAheadPages = 4;

std::size_t typedAheadBytes(const Setup& setup, const std::vector<Shown>& screens) {
  std::unique_ptr<PtyHarness> run = start(false, setup);
  expectScreen(*run, screens[0], "kunnat, start");
  for (std::size_t step = 1; step <= firstListingStep; ++step) {
    run->send(session[step].key);
    expectScreen(*run, screens[step], std::string("kunnat, ") + session[step].screen);
  }
  settleQuiet(*run, Milliseconds{20});
  const std::size_t before = run->output().size();
  std::string keys;
  for (std::size_t page = 1; page <= typedAheadPages; ++page)
    keys += session[firstListingStep + page].key;
  run->send(keys);
  expectScreen(*run, screens[firstListingStep + typedAheadPages], "kunnat, pages typed ahead");
  settleQuiet(*run, Milliseconds{80});
  return run->output().size() - before;
}

// ---- batch: keys from a pipe, screens to /dev/null

// Starts the program with the key "5" on a pipe and its screens to /dev/null. With `go`, the
// child waits for a byte on it before its exec.
pid_t startBatch(bool reference, const Setup& setup, int go = -1) {
  int keys[2];
  if (::pipe(keys) != 0) fail("no pipe");
  [[maybe_unused]] ssize_t written = ::write(keys[1], "5", 1);
  ::close(keys[1]);
  const pid_t child = ::fork();
  if (child == 0) {
    if (go >= 0) {
      char byte;
      [[maybe_unused]] ssize_t got = ::read(go, &byte, 1);
    }
    ::dup2(keys[0], 0);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    if (::chdir(setup.folder.c_str()) != 0) ::_exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    if (reference) {
      ::execl(KUNNAT_REFERENCE_BINARY, KUNNAT_REFERENCE_BINARY, setup.menuFile.c_str(), nullptr);
    } else {
      ::execl(KUNNAT_BINARY, KUNNAT_BINARY, nullptr);
    }
    ::_exit(127);
  }
  ::close(keys[0]);
  return child;
}

void expectSuccess(int status, bool reference) {
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fail(std::string(reference ? "reference" : "kunnat") + " in batch mode ended with status " +
         std::to_string(status));
  }
}

// User and system time of one batch run, in microseconds.
double batchTaskClock(bool reference, const Setup& setup) {
  const pid_t child = startBatch(reference, setup);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  expectSuccess(status, reference);
  return usage.ru_utime.tv_sec * 1e6 + usage.ru_utime.tv_usec + usage.ru_stime.tv_sec * 1e6 +
         usage.ru_stime.tv_usec;
}

// Instructions of one batch run, user and kernel, from its exec on; -1 without a counter.
double batchInstructions(bool reference, const Setup& setup) {
  int go[2];
  if (::pipe(go) != 0) fail("no pipe");
  const pid_t child = startBatch(reference, setup, go[0]);
  ::close(go[0]);
  perf_event_attr attr{};
  attr.type = PERF_TYPE_HARDWARE;
  attr.size = sizeof attr;
  attr.config = PERF_COUNT_HW_INSTRUCTIONS;
  attr.disabled = 1;
  attr.enable_on_exec = 1;
  attr.inherit = 1;
  const int counter = static_cast<int>(::syscall(SYS_perf_event_open, &attr, child, -1, -1, 0));
  [[maybe_unused]] ssize_t sent = ::write(go[1], "g", 1);
  ::close(go[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  expectSuccess(status, reference);
  if (counter < 0) return -1;
  long long count = 0;
  const bool read = ::read(counter, &count, sizeof count) == sizeof count;
  ::close(counter);
  return read ? static_cast<double>(count) : -1;
}

// ---- the item reader against wc -l

constexpr const char* readItemsOption = "--read-items";
constexpr int readerPairs = 15;

fs::path writeLog(const fs::path& folder) {
  const fs::path path = folder / "big.log";
  kunnat::bench::writeGeneratedLog(path);
  return path;
}

// Reads every item of the file; the exit status says whether there were any.
int readItems(const char* path) {
  kunnat::platform::HostFiles files;
  kunnat::runtime::TextFile file = kunnat::runtime::openTextFile(files, path);
  std::size_t items = 0;
  // As the log load reads: into one item's storage, since it keeps few of them.
  kunnat::runtime::Text item;
  while (kunnat::runtime::readItem(file, item)) ++items;
  kunnat::runtime::closeTextFile(file);
  return items > 0 ? 0 : 1;
}

// Runs a command in a fresh process on one processor and gives its wall time. The virtual
// processors of this machine differ in speed by up to 1.8x (a reader run moved from 50 to 87 ms
// with the processor it was pinned to), so the reader and wc of each pair run on the same one.
double pinnedSeconds(int processor, const std::function<void()>& exec) {
  const auto started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    ::sched_setaffinity(0, sizeof one, &one);
    exec();
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("the reader or wc -l failed");
  return std::chrono::duration<double>(Clock::now() - started).count();
}

// The reader runs in this program again, as wc runs: a process of its own.
double readerSeconds(int processor, const fs::path& path) {
  return pinnedSeconds(processor, [&] {
    ::execl("/proc/self/exe", "bench_reference", readItemsOption, path.c_str(), nullptr);
  });
}

double wcSeconds(int processor, const fs::path& path) {
  return pinnedSeconds(processor, [&] {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execlp("wc", "wc", "-l", path.c_str(), nullptr);
  });
}

// ---- figures

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The middle half of the values, from the first quartile to the third.
std::string spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  char text[48];
  std::snprintf(text, sizeof text, "%.3f-%.3f", values[values.size() / 4],
                values[values.size() * 3 / 4]);
  return text;
}

std::vector<double> pairRatiosOf(const std::vector<double> (&values)[2]) {
  std::vector<double> ratios;
  for (std::size_t pair = 0; pair < values[0].size(); ++pair)
    ratios.push_back(values[0][pair] / values[1][pair]);
  return ratios;
}

struct Row {
  std::string figure;
  std::string ours;
  std::string theirs;
  double ratio;
  // The aim: ratio at most (or, with atLeast, at least) this.
  double aim;
  bool atLeast = false;
  // A count with no ratio: the figure itself must be at most the aim.
  bool count = false;
  // For a timed ratio: the middle half of the pairs' ratios.
  std::string spread = "-";
  bool met() const { return atLeast ? ratio >= aim : ratio <= aim + 1e-9; }
};

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Measures and prints the table; true when every aim is met.
bool measure(const Setup& setup) {
  // kunnat's screens, step by step; the reference is then given them to draw.
  std::vector<Shown> screens;
  const SessionRun recording = runSession(false, setup, nullptr, &screens);
  if (!recording.failure.empty()) fail("kunnat: " + recording.failure);
  if (screens.size() != session.size()) fail("kunnat: a step showed no screen");
  // The program clears the screen as it ends. kunnat leaves that frame out, since leaving the
  // alternate screen discards it; a plain curses program draws it before endwin().
  Shown cleared = screens[0];
  for (ShownCell& cell : cleared.cells) cell = {U' ', screens[0].cells.back().look};
  cleared.cursorVisible = false;
  std::vector<Shown> referenceScreens(screens.begin(), screens.end() - 1);
  referenceScreens.push_back(cleared);
  writeScreens(setup.screensFile, referenceScreens);
  writeScreens(setup.menuFile, {screens[0], cleared});

  // Whole sessions, interleaved; each checks every screen of both programs.
  const int sessionRuns = std::getenv("KUNNAT_BENCH_SHOW_BYTES") ? 1 : 7;
  std::vector<SessionRun> runs[2];
  for (int r = 0; r < sessionRuns; ++r) {
    for (int program = 0; program < 2; ++program) {
      runs[program].push_back(runSession(program == 1, setup, &screens, nullptr));
      if (!runs[program].back().failure.empty())
        fail(std::string(program ? "reference" : "kunnat") + ": " + runs[program].back().failure);
    }
  }

  std::string failure;
  constexpr int startRuns = 41;
  std::vector<double> toMenu[2];
  for (int r = 0; r < startRuns; ++r) {
    for (int program = 0; program < 2; ++program) {
      toMenu[program].push_back(timeToMenu(program == 1, setup, screens[0], failure));
      if (!failure.empty()) fail(std::string(program ? "reference: " : "kunnat: ") + failure);
    }
  }

  // Key to frame, after the sessions: their screens are known good by now.
  std::vector<std::vector<double>> keyRatios;
  std::vector<double> keyMicros[2][2];
  for (std::size_t loop = 0; loop < keyLoops.size(); ++loop) {
    const LoopScreens loopScreens = recordLoop(keyLoops[loop], setup, screens);
    keyRatios.push_back(keyLoopRatios(keyLoops[loop], setup, loopScreens, keyMicros[loop]));
  }
  const std::size_t aheadBytes = typedAheadBytes(setup, screens);

  constexpr int batchRuns = 41;
  std::vector<double> instructions[2];
  std::vector<double> taskClock[2];
  for (int r = 0; r < batchRuns; ++r) {
    for (int program = 0; program < 2; ++program) {
      instructions[program].push_back(batchInstructions(program == 1, setup));
      taskClock[program].push_back(batchTaskClock(program == 1, setup));
    }
  }

  const fs::path log = writeLog(setup.folder);
  const double logMegabytes = static_cast<double>(fs::file_size(log)) / 1e6;
  std::vector<double> reader;
  std::vector<double> wc;
  std::vector<double> pairRatios;
  // One untimed read of each first: the file was just written and may still be going to disk.
  ::sync();
  readerSeconds(::sched_getcpu(), log);
  wcSeconds(::sched_getcpu(), log);
  // Pairs on the processor this program is on at the time, each in both orders.
  for (int r = 0; r < readerPairs; ++r) {
    const int processor = ::sched_getcpu();
    const bool wcFirst = r % 2 == 1;
    const double wcBefore = wcFirst ? wcSeconds(processor, log) : 0;
    reader.push_back(readerSeconds(processor, log));
    wc.push_back(wcFirst ? wcBefore : wcSeconds(processor, log));
    pairRatios.push_back(wc.back() / reader.back());
  }
  fs::remove(log);

  std::vector<Row> rows;
  // A timed figure: each side's median, and the median and spread of the pairs' ratios.
  auto timedRow = [&](const std::string& figure, const std::vector<double>(&values)[2],
                      const char* unit, double scale, double aim) {
    const std::vector<double> ratios = pairRatiosOf(values);
    Row row{figure + " (" + std::to_string(ratios.size()) + " pairs)",
            format(unit, median(values[0]) / scale), format(unit, median(values[1]) / scale),
            median(ratios), aim};
    row.spread = spreadOf(ratios);
    rows.push_back(row);
  };
  timedRow("exec to menu fully drawn (pty)", toMenu, "%.2f ms", 1e3, 1.5);
  if (median(instructions[0]) > 0 && median(instructions[1]) > 0) {
    timedRow("batch start and exit (printf 5 | ...), instructions", instructions, "%.2f M", 1e6,
             2.0);
  } else {
    timedRow("batch start and exit (printf 5 | ...), task-clock", taskClock, "%.0f us", 1, 2.0);
  }
  {
    std::vector<double> ours;
    std::vector<double> theirs;
    for (const SessionRun& run : runs[0]) ours.push_back(static_cast<double>(run.peakKib));
    for (const SessionRun& run : runs[1]) theirs.push_back(static_cast<double>(run.peakKib));
    rows.push_back({"peak RSS, the whole session", format("%.1f MB", median(ours) / 1024),
                    format("%.1f MB", median(theirs) / 1024), median(ours) / median(theirs), 1.5});
  }

  // Bytes per screen kind (steps of one kind added up) and for the whole session.
  std::vector<std::string> kinds;
  for (const Step& step : session) {
    if (std::find(kinds.begin(), kinds.end(), step.screen) == kinds.end())
      kinds.push_back(step.screen);
  }
  std::size_t totalOurs = 0;
  std::size_t totalTheirs = 0;
  for (const std::string& kind : kinds) {
    std::size_t ours = 0;
    std::size_t theirs = 0;
    int count = 0;
    for (std::size_t i = 0; i < session.size(); ++i) {
      if (kind != session[i].screen) continue;
      ours += runs[0][0].bytes[i];
      theirs += runs[1][0].bytes[i];
      ++count;
    }
    totalOurs += ours;
    totalTheirs += theirs;
    const std::string label =
        "bytes: " + kind + (count > 1 ? " (" + std::to_string(count) + " steps)" : "");
    rows.push_back({label, std::to_string(ours) + " B", std::to_string(theirs) + " B",
                    theirs == 0 ? (ours == 0 ? 1.0 : 99.0) : double(ours) / double(theirs), 1.0});
  }
  rows.push_back({"bytes: the whole session (" + std::to_string(session.size()) + " screens)",
                  std::to_string(totalOurs) + " B", std::to_string(totalTheirs) + " B",
                  double(totalOurs) / double(totalTheirs), 0.75});
  {
    // Four page keys typed ahead against one page key of the session, both kunnat's; at 9600
    // baud (960 bytes a second) each byte is about a millisecond.
    std::size_t pageBytes = 0;
    for (std::size_t page = 1; page <= typedAheadPages; ++page)
      pageBytes += runs[0][0].bytes[firstListingStep + page];
    const double onePage = static_cast<double>(pageBytes) / typedAheadPages;
    rows.push_back({"bytes: four page keys typed ahead, against one page key's",
                    format("%.0f B", static_cast<double>(aheadBytes)) +
                        format(" (%.2f s at 9600 baud)", static_cast<double>(aheadBytes) / 960),
                    format("one page %.0f B", onePage) + format(" (%.2f s)", onePage / 960),
                    static_cast<double>(aheadBytes) / onePage, 1.5});
  }

  for (std::size_t loop = 0; loop < keyLoops.size(); ++loop) {
    timedRow(std::string("key to frame: ") + keyLoops[loop].kind, keyMicros[loop], "%.0f us", 1,
             1.0);
  }

  {
    long ours = 0;
    long theirs = 0;
    for (const SessionRun& run : runs[0]) ours = std::max(ours, run.idleWakeUps);
    for (const SessionRun& run : runs[1]) theirs = std::max(theirs, run.idleWakeUps);
    // No ratio of two zeros: the aim is none at all.
    rows.push_back({"idle at the menu: wake-ups in 0.3 s (most of 7)", std::to_string(ours),
                    std::to_string(theirs), static_cast<double>(ours), 0.0, false, true});
  }
  {
    // The ratio is the median of the pairs' ratios; the speeds are each side's median.
    const double ours = logMegabytes / median(reader);
    const double theirs = logMegabytes / median(wc);
    Row row{format("item reader, 100 MB log (%.0f pairs)", readerPairs),
            format("%.0f MB/s", ours),
            format("wc -l %.0f MB/s", theirs),
            median(pairRatios),
            0.2,
            true};
    row.spread = spreadOf(pairRatios);
    rows.push_back(row);
  }

  std::printf(
      "| figure | kunnat | reference | ratio | spread | aim |\n|---|---|---|---|---|---|\n");
  bool allMet = true;
  for (const Row& row : rows) {
    char aim[32];
    char ratio[32];
    if (row.count) {
      std::snprintf(ratio, sizeof ratio, "-");
      std::snprintf(aim, sizeof aim, "%.0f%s", row.aim, row.met() ? "" : " MISSED");
    } else {
      std::snprintf(ratio, sizeof ratio, "%.3fx", row.ratio);
      std::snprintf(aim, sizeof aim, "%s %.2fx%s", row.atLeast ? ">=" : "<=", row.aim,
                    row.met() ? "" : " MISSED");
    }
    std::printf("| %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.ours.c_str(),
                row.theirs.c_str(), ratio, row.spread.c_str(), aim);
    allMet = allMet && row.met();
  }
  return allMet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == readItemsOption) return readItems(argv[2]);
  Setup setup;
  setup.folder = fs::temp_directory_path() / ("kunnat-bench-" + std::to_string(::getpid()));
  fs::remove_all(setup.folder);
  fs::copy(KUNNAT_EXAMPLES, setup.folder);
  setup.screensFile = setup.folder / "screens.bin";
  setup.menuFile = setup.folder / "menu.bin";
  setup.printerFile = setup.folder / "printer.prn";
  std::ofstream(setup.printerFile).close();
  bool met = false;
  try {
    met = measure(setup);
    if (!met) std::printf("FAIL: a ratio misses its aim\n");
  } catch (const BenchFailure& failure) {
    std::printf("FAIL: %s\n", failure.why.c_str());
  }
  fs::remove_all(setup.folder);
  return met ? 0 : 1;
}
