// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program under a pseudo-terminal and reads its screen back through libvterm, the way a
// user's terminal would show it; the emulator's answers to queries go back to the program. For
// the end-to-end tests of the real binary. Everything waits with a timeout; a test never hangs.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vterm_view.hpp"

namespace kunnat::support {

// The bytes an xterm sends for a readable key script: plain characters stand for themselves (UTF-8
// as typed), names in angle brackets for the other keys as the keys' table names them (<Enter>,
// <Bs>, <Left>, <Del>, <F1>, <Ctrl-C> ...); <Lt> is a literal "<" and <xHH> one byte. A name it
// does not know throws std::invalid_argument.
std::string xtermKeys(std::string_view script);

struct PtyOptions {
  std::vector<std::string> arguments;
  // Empty: the test's own working directory.
  std::string workingDirectory;
  // Set on top of TERM=xterm-256color and the test's own LANG (test_locales.hpp), which they may
  // override.
  std::vector<std::pair<std::string, std::string>> environment;
  int rows = 25;
  int columns = 80;
  // How the far end answers the program's queries: as libvterm does (DA1, nothing to the kitty
  // keyboard query, like xterm), as kitty does (its protocol flags before DA1), or not at all.
  enum class Answers { emulator, kitty, none };
  Answers answers = Answers::emulator;
};

class PtyHarness {
 public:
  using Timeout = std::chrono::milliseconds;
  static constexpr Timeout defaultTimeout{5000};

  // Starts program (a path) at once; a program that cannot be started exits with status 127.
  explicit PtyHarness(const std::string& program, PtyOptions options = {});
  // Kills the program if it still runs.
  ~PtyHarness();
  PtyHarness(const PtyHarness&) = delete;
  PtyHarness& operator=(const PtyHarness&) = delete;

  // Bytes as the terminal sends them for keys: "5", "\r", "\x1b[A" (Up), "\x1bOP" (F1).
  void send(std::string_view bytes);
  // Reads what the program wrote until the predicate holds or the time is up; true if it held.
  bool waitFor(const std::function<bool(const PtyHarness&)>& predicate,
               Timeout timeout = defaultTimeout);
  // True once row (from 1) holds text somewhere.
  bool waitForText(int row, std::string_view text, Timeout timeout = defaultTimeout);
  // The wait status (as waitpid gives it) once the program has ended; std::nullopt on timeout.
  std::optional<int> waitForExit(Timeout timeout = defaultTimeout);
  // Reads for a while without waiting for anything: to see that nothing more comes.
  void settle(Timeout quiet = Timeout{200});
  // Changes the terminal's size; the program gets SIGWINCH.
  void resize(int rows, int columns);

  std::string rowText(int row) const { return view_.rowText(row); }
  char32_t glyphAt(int row, int column) const { return view_.glyphAt(row, column); }
  // Every row, for a failure message.
  std::string screenText() const;
  CellLook cellColours(int row, int column) const { return view_.lookAt(row, column); }
  bool cursorVisible() const { return view_.cursorVisible(); }
  ViewCursorShape cursorShape() const { return view_.cursorShape(); }
  int cursorRow() const { return view_.cursorRow(); }
  int cursorColumn() const { return view_.cursorColumn(); }
  int bells() const { return view_.bells(); }
  // Every byte the program wrote to the terminal.
  const std::string& output() const { return output_; }
  // True when the terminal's modes are those it had before the program started.
  bool modesAsAtStart() const;
  // Puts the terminal's modes back to those it had before the start, as a shell does while the
  // program is stopped.
  void resetModes();
  pid_t pid() const { return child_; }

 private:
  // Reads and feeds whatever is there, waiting at most timeout for the first bytes.
  void pump(Timeout timeout);
  void reap(bool block);
  std::string kittyAnswers();

  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> status_;
  termios startModes_{};
  int rows_;
  PtyOptions::Answers answers_;
  // Where the search for the next kitty keyboard query goes on in output_.
  std::size_t querySearchFrom_ = 0;
  VtermView view_;
  std::string output_;
};

}  // namespace kunnat::support
