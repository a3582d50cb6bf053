// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/pty_harness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "support/pseudo_terminal.hpp"

namespace kunnat::support {
namespace {

using Clock = std::chrono::steady_clock;

// The modes of a freshly opened pseudo-terminal: cooked, echoing, as a shell leaves them.
termios freshModes() { return PseudoTerminal().original; }

// Tries the table first, then the two computed forms, Ctrl with a capital letter and x with two
// hex digits.
std::string namedKeyBytes(const std::string& name) {
  static const std::map<std::string, std::string, std::less<>> bytes = {
      {"Enter", "\r"},     {"Esc", "\x1b"},     {"Tab", "\t"},       {"Bs", "\x7f"},
      {"Up", "\x1b[A"},    {"Down", "\x1b[B"},  {"Right", "\x1b[C"}, {"Left", "\x1b[D"},
      {"Home", "\x1b[H"},  {"End", "\x1b[F"},   {"Ins", "\x1b[2~"},  {"Del", "\x1b[3~"},
      {"PgUp", "\x1b[5~"}, {"PgDn", "\x1b[6~"}, {"F1", "\x1bOP"},    {"F2", "\x1bOQ"},
      {"F3", "\x1bOR"},    {"F4", "\x1bOS"},    {"Lt", "<"},
  };
  if (const auto found = bytes.find(name); found != bytes.end()) return found->second;
  // Control bytes count from A as 1: Ctrl-C gives 'C' - 'A' + 1 = 3.
  if (name.size() == 6 && name.starts_with("Ctrl-") && name[5] >= 'A' && name[5] <= 'Z')
    return std::string(1, static_cast<char>(name[5] - 'A' + 1));
  // "x1b" is read as hexadecimal 1b and gives the byte 27. If no hex digit follows the x,
  // std::stoi throws std::invalid_argument itself.
  if (name.size() == 3 && name[0] == 'x')
    return std::string(1, static_cast<char>(std::stoi(name.substr(1), nullptr, 16)));
  throw std::invalid_argument("no xterm bytes for the key <" + name + ">");
}

}  // namespace

std::string xtermKeys(std::string_view script) {
  std::string bytes;
  for (std::size_t at = 0; at < script.size();) {
    // A "<" with no ">" after it stands for itself, as do the bytes outside brackets, so UTF-8
    // passes through unchanged.
    const std::size_t close = script[at] == '<' ? script.find('>', at) : std::string_view::npos;
    if (close == std::string_view::npos) {
      bytes += script[at++];
      continue;
    }
    // For "<Up>" at 0, close is 3: the name is the 2 bytes from 1, and the script goes on at 4.
    bytes += namedKeyBytes(std::string(script.substr(at + 1, close - at - 1)));
    at = close + 1;
  }
  return bytes;
}

// The start modes come from another fresh pseudo-terminal and are given to this one, so
// modesAsAtStart has a known state to compare with, whatever terminal the test itself runs in.
PtyHarness::PtyHarness(const std::string& program, PtyOptions options)
    : startModes_(freshModes()),
      rows_(options.rows),
      answers_(options.answers),
      view_(options.rows, options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // The child gets the terminal as its standard streams and controlling terminal, with size and
  // modes in place before the program can ask for them.
  child_ = ::forkpty(&master_, nullptr, &startModes_, &size);
  if (child_ == 0) {
    if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
      ::_exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    // Set last and with overwriting, so a test can replace TERM or bring back the locale variables
    // removed above.
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& argument : options.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // Without O_NONBLOCK a write to a full terminal would block in send; now it fails with EAGAIN
  // and send polls for room.
  if (master_ >= 0) ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyHarness::~PtyHarness() {
  // Once status_ is set the child has been reaped and its pid may belong to another process, so it
  // must not be signalled.
  if (child_ > 0 && !status_) {
    ::kill(child_, SIGKILL);
    // Waiting here is short after SIGKILL and leaves no zombie behind.
    reap(true);
  }
  if (master_ >= 0) ::close(master_);
}

void PtyHarness::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    // The terminal may take just part of the bytes; the rest stays in the view for the next round.
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd ready{master_, POLLOUT, 0};
      ::poll(&ready, 1, 100);
    } else {
      // Any other error drops what is left without telling the caller.
      return;
    }
  }
}

// All output comes in through here: it is kept raw in output_, fed to the view, and the answers it
// calls for are sent back at once, since the program may be waiting for them.
void PtyHarness::pump(Timeout timeout) {
  if (master_ < 0) return;
  char buffer[8192];
  int wait = static_cast<int>(timeout.count());
  while (true) {
    pollfd ready{master_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return;
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    // EIO: the program has closed its side; what it wrote has all been read.
    if (got <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(got));
    view_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    std::string replies = view_.takeReplies();
    if (answers_ == PtyOptions::Answers::none) replies.clear();
    // The search runs over output_, so the new bytes must have been appended before this. The
    // protocol flags go ahead of the view's own replies.
    if (answers_ == PtyOptions::Answers::kitty) replies = kittyAnswers() + replies;
    if (!replies.empty()) send(replies);
    // The timeout covers the first bytes; after them the loop takes what is ready and returns when
    // nothing more is.
    wait = 0;
  }
}

// kitty answers CSI ? u with the protocol flags in force: none, until the program pushes some.
std::string PtyHarness::kittyAnswers() {
  constexpr std::string_view query = "\x1b[?u";
  std::string answers;
  for (std::size_t at; (at = output_.find(query, querySearchFrom_)) != std::string::npos;) {
    answers += "\x1b[?0u";
    querySearchFrom_ = at + query.size();
  }
  // A query may be split across reads.
  if (output_.size() >= query.size()) {
    // The query has 4 bytes, so the last 3 are searched again: after 10 bytes without a query the
    // search resumes at 7, where a split one could begin. The maximum keeps it from going back
    // into a query already answered.
    querySearchFrom_ = std::max(querySearchFrom_, output_.size() - (query.size() - 1));
  }
  return answers;
}

void PtyHarness::reap(bool block) {
  // A child can be reaped once, so the first status is kept and later calls do nothing.
  if (child_ <= 0 || status_) return;
  int status = 0;
  const pid_t done = ::waitpid(child_, &status, block ? 0 : WNOHANG);
  // With WNOHANG waitpid returns 0 while the program runs, and status_ stays empty.
  if (done == child_) status_ = status;
}

// Output is read and the predicate tried before the clock is looked at, so even a zero timeout
// gets one check.
bool PtyHarness::waitFor(const std::function<bool(const PtyHarness&)>& predicate, Timeout timeout) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    pump(Timeout{0});
    if (predicate(*this)) return true;
    const auto left = std::chrono::duration_cast<Timeout>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    reap(false);
    // A program that has ended writes nothing more: one last read decides.
    if (status_) {
      pump(Timeout{20});
      return predicate(*this);
    }
    // Waits of at most 50 ms let the loop notice a program that ends without writing anything.
    pump(std::min(left, Timeout{50}));
  }
}

// This looks at the screen as it stands after a read; text overwritten within the same read is
// missed.
bool PtyHarness::waitForText(int row, std::string_view text, Timeout timeout) {
  return waitFor(
      [row, text](const PtyHarness& h) { return h.rowText(row).find(text) != std::string::npos; },
      timeout);
}

std::optional<int> PtyHarness::waitForExit(Timeout timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_ && Clock::now() < deadline) {
    // Reading goes on while waiting, because a program blocked on a full terminal would not get to
    // its exit.
    pump(Timeout{20});
    reap(false);
  }
  // Picks up what was written between the last read and the end.
  pump(Timeout{20});
  return status_;
}

void PtyHarness::settle(Timeout quiet) {
  const auto deadline = Clock::now() + quiet;
  while (Clock::now() < deadline) pump(Timeout{20});
}

void PtyHarness::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The view changes before the terminal does, so what the program redraws on SIGWINCH meets a
  // screen of the new size.
  view_.resize(rows, columns);
  rows_ = rows;
  ::ioctl(master_, TIOCSWINSZ, &size);
}

std::string PtyHarness::screenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += rowText(row) + "\n";
  return text;
}

bool PtyHarness::modesAsAtStart() const {
  termios now{};
  // On Linux the master answers for the terminal's modes.
  if (::tcgetattr(master_, &now) != 0) return false;
  // Control flags and line speeds are not compared, so a change in them alone goes unnoticed.
  return now.c_iflag == startModes_.c_iflag && now.c_oflag == startModes_.c_oflag &&
         now.c_lflag == startModes_.c_lflag &&
         std::memcmp(now.c_cc, startModes_.c_cc, sizeof now.c_cc) == 0;
}

// TCSANOW applies at once; a mode that waits for output to drain could block, as this harness is
// the one that reads it.
void PtyHarness::resetModes() { ::tcsetattr(master_, TCSANOW, &startModes_); }

}  // namespace kunnat::support
