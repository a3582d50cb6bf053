// SPDX-License-Identifier: GPL-3.0-or-later
// In-memory stand-ins for the platform: scripted keys, a display that keeps its frames, a clock
// that only moves when told, data files held by name, and a printer that records its bytes.
#pragma once

#include <chrono>
#include <deque>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/failure.hpp"
#include "runtime/files/text_file.hpp"
#include "runtime/output/printer.hpp"

namespace kunnat::support {

using runtime::Text;

// Parses a readable key script into key texts: plain characters stand for themselves, and names
// in angle brackets for the other keys, as the keys' table names them (<Enter>, <Ctrl-Left>,
// <Alt-Q>, <Shift-F12> ...); <Lt> is a literal "<" and <xHH> one byte.
std::vector<Text> keyScript(std::string_view script);
// The other way: key texts as a script writes them ("<Ctrl-Left>a<Lt><x84>"); keyScript reads it
// back to the same key texts.
std::string scriptOf(std::string_view keyText);
std::string scriptOf(const std::vector<Text>& keyTexts);

// A key text that a test failure prints as its script, <Ctrl-Left>, and not as its bytes.
struct Key {
  Key(Text keyText) : text(std::move(keyText)) {}  // NOLINT: a key text is a key
  Text text;
  bool operator==(const Key&) const = default;
};
void PrintTo(const Key& key, std::ostream* os);
std::vector<Key> keysOf(const std::vector<Text>& keyTexts);

class ScriptedKeys : public runtime::KeySource {
 public:
  explicit ScriptedKeys(std::string_view script = "", bool interactive = true);
  void type(std::string_view script);
  // Queues each byte as a key of its own, as a file or a pipe delivers them.
  void typeBytes(std::string_view bytes);
  // After the script, next() reports the end of input instead of blocking.
  void endInputAfterScript() { endOfInput_ = true; }
  std::optional<Text> next(bool block) override;
  void discardWaiting() override { keys_.clear(); }
  bool interactive() const override { return interactive_; }
  std::size_t waiting() const { return keys_.size(); }

 private:
  std::deque<Text> keys_;
  bool interactive_;
  bool endOfInput_ = false;
};

// Thrown by ScriptedKeys when a test's script runs out while the program still waits for a key.
struct ScriptExhausted {};

class RecordingDisplay : public runtime::Display {
 public:
  void present(runtime::Screen& screen) override;
  // Kept like any other frame, and counted.
  void presentSuperseded(runtime::Screen& screen,
                         std::chrono::steady_clock::time_point now) override;
  bool interactive() const override { return true; }
  // Every frame presented, as 25 rows of 80 characters each.
  std::vector<std::vector<Text>> frames;
  int bells = 0;
  // How many of them a key typed ahead superseded.
  int supersededFrames = 0;
};

class FakeClock : public runtime::Clock {
 public:
  std::chrono::steady_clock::time_point now() override { return now_; }
  void sleepFor(std::chrono::milliseconds duration) override { now_ += duration; }

 private:
  std::chrono::steady_clock::time_point now_{};
};

// Bytes held in memory, handed out at most chunk bytes per read, so that tests can put block
// boundaries anywhere.
class MemoryByteSource : public runtime::ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes, std::size_t chunk = runtime::textFileBlockSize)
      : bytes_(bytes), chunk_(chunk == 0 ? 1 : chunk) {}
  std::size_t read(std::uint8_t* buffer, std::size_t size) override;

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

// Data files by exact name; any other name is not found (53), an empty one is refused (52).
// Counts the files still open, so a test can see that a load closes what it opened.
class MemoryFiles : public runtime::DataFiles {
 public:
  // Returns the name, to be used as the path that opens it.
  std::string write(std::string_view name, std::string_view bytes);
  void remove(std::string_view name);
  std::unique_ptr<runtime::ByteSource> open(std::string_view path) override;
  // The data files are the same files by name; these are only the folders they are said to be
  // looked for in.
  std::vector<std::string> dataFolders() const override { return folders; }
  int openCount() const { return *openCount_; }

  std::vector<std::string> folders{"."};

 private:
  std::map<std::string, std::string, std::less<>> files_;
  std::shared_ptr<int> openCount_ = std::make_shared<int>(0);
};

// The lines of the log sheet's longest page, for the page layouts of the platform's tests, which
// do not see the reports; the sheet's own test holds it to the sheet's figure.
constexpr int longestSheetPage = 63;

// Records every byte sent; can be made to fail to open, or to fail at a given byte.
class MemoryPrinterBackend : public runtime::PrinterBackend {
 public:
  std::unique_ptr<runtime::PrinterPort> open() override;
  std::string bytes;
  int opens = 0;
  int closes = 0;
  // Where the paper was changed: the number of bytes sent before each change.
  std::vector<std::size_t> paperChanges;
  std::optional<Text> title;
  bool paperByHand = true;  // false: a spooler or a PDF file, where the sheet does not pause
  std::optional<runtime::ErrorNumber> openFailure;
  std::optional<runtime::ErrorNumber> sendFailure;
  std::size_t failAfterBytes = 0;
};

// A console over the fakes, for tests that drive whole screens.
struct FakeConsole {
  runtime::Screen screen;
  RecordingDisplay display;
  ScriptedKeys keys;
  FakeClock clock;
  MemoryFiles files;
  runtime::Notices notices;
  runtime::Console console{screen, display, keys, clock, files, notices};
};

std::string withoutTrailingBlanks(std::string text);
// The text of a screen row with trailing blanks removed.
std::string rowOf(const runtime::Screen& screen, int row);
// The same for a row (from 1) of a frame that RecordingDisplay kept.
std::string rowOfFrame(const std::vector<Text>& frame, int row);

}  // namespace kunnat::support
