// SPDX-License-Identifier: GPL-3.0-or-later
// The seams to the platform that every screen step goes through: where keystrokes come from, how
// the screen is shown, the time, where data files are found, and what is told at the end. Real
// back ends (src/platform) and in-memory fakes implement them; nothing here knows which.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/text_file.hpp"
#include "runtime/notices.hpp"
#include "runtime/output/screen.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::runtime {

// Keystrokes as key texts: one byte, or the byte 0 and an extended code. Keys the system drops
// (unknown combinations, the byte 253 from a keyboard) never come out of a key source.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The oldest waiting keystroke; std::nullopt when the input is used up (a file or pipe at its
  // end, or a terminal hung up). The empty text when none waits and block is false, and also when
  // block is true and the screen must first be shown anew (the terminal was resized, or the program
  // went on after a stop): the caller then repaints and waits again.
  virtual std::optional<Text> next(bool block) = 0;
  // Drops every keystroke typed so far.
  virtual void discardWaiting() = 0;
  // True for a keyboard, false for a file or pipe as standard input.
  virtual bool interactive() const = 0;
  // The program ends after the next key: a source that switched the terminal to another way of
  // sending keys switches it back now, so that the last key and anything typed after it arrive
  // as the terminal's plain keys.
  virtual void beforeLastKey() {}
};

class Display {
 public:
  virtual ~Display() = default;
  // Shows the screen as it is now, sending only what changed, and rings its pending bells.
  virtual void present(Screen& screen) = 0;
  // The same for a frame that a key already typed supersedes: a terminal may leave it unshown,
  // so that only the frame standing when the keys are used up goes out, but not for longer than a
  // bound of time from the first frame it left so. Other displays show every frame.
  virtual void presentSuperseded(Screen& screen, std::chrono::steady_clock::time_point now) {
    static_cast<void>(now);
    present(screen);
  }
  // Shows the screen anew in full, for a terminal that may have lost or moved what it showed.
  // Only a terminal loses anything; other displays have nothing to do.
  virtual void repaint(Screen& screen) { static_cast<void>(screen); }
  // True when the screen reaches a terminal (not frames to a file or pipe).
  virtual bool interactive() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point now() = 0;
  virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

// Where the data files a name or a typed path stands for are found.
class DataFiles {
 public:
  virtual ~DataFiles() = default;
  // The bytes of the existing file the path names, for reading only. Failure 52 for an empty
  // path, 64, 70, 75, 76 or 53 when it cannot be opened.
  virtual std::unique_ptr<ByteSource> open(std::string_view path) = 0;
  // A data file of the program's own ("OHC6.DAT"), by its bare name, from the first of
  // dataFolders() that has it. The failures of open(); 53 or 76 when none has it.
  virtual std::unique_ptr<ByteSource> openDataFile(std::string_view name) { return open(name); }
  // The folders openDataFile looks in, in order, as the user is told them; "." is the current
  // folder.
  virtual std::vector<std::string> dataFolders() const { return {"."}; }
  // The same after openDataFile found nothing, each folder as the user is told it: with what it
  // said when it could not be looked in at all ("/a/kunnat (Permission denied)").
  virtual std::vector<std::string> searchedFolders() const { return dataFolders(); }
};

struct Console {
  Screen& screen;
  Display& display;
  KeySource& keys;
  Clock& clock;
  DataFiles& files;
  // What to tell on standard error at the end, once the screen is no longer the program's.
  Notices& notices;
};

// Thrown to end the program with an exit status (input used up, the break sequence).
struct ProgramExit {
  int status = 0;
};

}  // namespace kunnat::runtime
