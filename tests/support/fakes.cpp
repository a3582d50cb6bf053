// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakes.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <stdexcept>

#include "runtime/keyboard/keys.hpp"

namespace kunnat::support {

namespace key = runtime::key;

std::vector<Text> keyScript(std::string_view script) {
  std::vector<Text> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '<') {
      keys.push_back(Text(1, script[i]));
      continue;
    }
    // Only "<" opens a name, so a ">" outside one is an ordinary character.
    const auto close = script.find('>', i);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed key name");
    const std::string_view name = script.substr(i + 1, close - i - 1);
    if (name == "Lt") {
      keys.push_back("<");
    } else if (name.size() == 3 && name[0] == 'x') {
      // Three characters starting with x are taken as a byte before the key table is asked: "x84"
      // drops its x, and "84" read in base 16 gives the byte 0x84.
      keys.push_back(
          Text(1, static_cast<char>(std::stoi(std::string(name.substr(1)), nullptr, 16))));
    } else if (std::optional<Text> keyText = key::textOfName(name)) {
      keys.push_back(std::move(*keyText));
    } else {
      throw std::invalid_argument("unknown key <" + std::string(name) + ">");
    }
    // Leaves i on the ">", which the loop's own ++i then steps over.
    i = close;
  }
  return keys;
}

// The whole key text is looked up as a name first; only one without a name is spelled out byte by
// byte.
std::string scriptOf(std::string_view keyText) {
  if (const std::optional<std::string_view> name = key::nameOf(keyText)) {
    return "<" + std::string(*name) + ">";
  }
  std::string script;
  for (const char c : keyText) {
    if (c == '<') {
      script += "<Lt>";
    } else if (c >= 0x20 && c < 0x7F) {
      script += c;
    } else {
      // Control bytes, DEL and bytes from 0x80 up end here whether char is signed (negative, so
      // below 0x20) or not. Without the cast a negative char would widen to an int and print as
      // FFFFFF84 instead of 84.
      char hex[8];
      std::snprintf(hex, sizeof hex, "<x%02X>", static_cast<unsigned char>(c));
      script += hex;
    }
  }
  return script;
}

std::string scriptOf(const std::vector<Text>& keyTexts) {
  std::string script;
  for (const Text& keyText : keyTexts) script += scriptOf(keyText);
  return script;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Key.
void PrintTo(const Key& key, std::ostream* os) { *os << scriptOf(key.text); }

std::vector<Key> keysOf(const std::vector<Text>& keyTexts) {
  return std::vector<Key>(keyTexts.begin(), keyTexts.end());
}

ScriptedKeys::ScriptedKeys(std::string_view script, bool interactive) : interactive_(interactive) {
  type(script);
}

void ScriptedKeys::type(std::string_view script) {
  for (auto& k : keyScript(script)) keys_.push_back(std::move(k));
}

void ScriptedKeys::typeBytes(std::string_view bytes) {
  // Nothing is parsed here: a "<" is queued as itself, and a key text of several bytes arrives as
  // several keys.
  for (const char byte : bytes) keys_.emplace_back(1, byte);
}

// With nothing queued there are three outcomes: no value at the end of input, an exception when
// the caller would block, and an empty text when it only polls. The end of input is tested first,
// so it is reported to both kinds of caller.
std::optional<Text> ScriptedKeys::next(bool block) {
  if (keys_.empty()) {
    if (endOfInput_) return std::nullopt;
    if (block) throw ScriptExhausted{};
    return Text{};
  }
  Text k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

void RecordingDisplay::present(runtime::Screen& screen) {
  std::vector<Text> rows;
  for (int r = 1; r <= runtime::screenRows; ++r) rows.push_back(screen.rowText(r));
  frames.push_back(std::move(rows));
  bells += screen.takeBells();
}

void RecordingDisplay::presentSuperseded(runtime::Screen& screen,
                                         std::chrono::steady_clock::time_point now) {
  static_cast<void>(now);
  ++supersededFrames;
  present(screen);
}

namespace {

// Keeps no state of its own: everything goes to the backend, where a test can still read it after
// the port is gone. The backend must outlive the port.
class MemoryPort : public runtime::PrinterPort {
 public:
  explicit MemoryPort(MemoryPrinterBackend& backend) : backend_(backend) {}
  void send(std::uint8_t byte) override {
    // Compares with all bytes held, across ports, until a test clears them. With failAfterBytes at
    // 3, "abc" is kept and the fourth byte throws before it is stored.
    if (backend_.sendFailure && backend_.bytes.size() >= backend_.failAfterBytes) {
      throw runtime::Failure(*backend_.sendFailure);
    }
    backend_.bytes.push_back(static_cast<char>(byte));
  }
  void paperChanged() override { backend_.paperChanges.push_back(backend_.bytes.size()); }
  void setTitle(const Text& title) override { backend_.title = title; }
  bool paperByHand() const override { return backend_.paperByHand; }
  void close() override { ++backend_.closes; }

 private:
  MemoryPrinterBackend& backend_;
};

}  // namespace

std::unique_ptr<runtime::PrinterPort> MemoryPrinterBackend::open() {
  // Thrown before the count, so opens counts successful openings only.
  if (openFailure) throw runtime::Failure(*openFailure);
  ++opens;
  return std::make_unique<MemoryPort>(*this);
}

namespace {

// Counts itself open from constructor to destructor. The counter is shared, so it stays valid even
// if the file outlives its MemoryFiles; copying is barred because a copy would lower the count
// without having raised it.
class MemoryFile : public runtime::ByteSource {
 public:
  MemoryFile(std::string_view bytes, std::shared_ptr<int> openCount)
      : bytes_(bytes), openCount_(std::move(openCount)) {
    ++*openCount_;
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() override { --*openCount_; }
  std::size_t read(std::uint8_t* buffer, std::size_t size) override {
    return bytes_.read(buffer, size);
  }

 private:
  MemoryByteSource bytes_;
  std::shared_ptr<int> openCount_;
};

}  // namespace

std::string MemoryFiles::write(std::string_view name, std::string_view bytes) {
  // Replaces an earlier file of that name; a source already open reads on from its own copy of the
  // bytes.
  files_.insert_or_assign(std::string(name), std::string(bytes));
  return std::string(name);
}

void MemoryFiles::remove(std::string_view name) {
  if (const auto found = files_.find(name); found != files_.end()) files_.erase(found);
}

std::unique_ptr<runtime::ByteSource> MemoryFiles::open(std::string_view path) {
  if (path.empty()) throw runtime::Failure(runtime::ErrorNumber::badFileNameOrNumber);
  const auto found = files_.find(path);
  if (found == files_.end()) throw runtime::Failure(runtime::ErrorNumber::fileNotFound);
  return std::make_unique<MemoryFile>(found->second, openCount_);
}

std::string withoutTrailingBlanks(std::string text) {
  // For a text that is empty or all blanks the search gives npos, and npos + 1 wraps to 0, so
  // everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string rowOf(const runtime::Screen& screen, int row) {
  return withoutTrailingBlanks(screen.rowText(row));
}

std::string rowOfFrame(const std::vector<Text>& frame, int row) {
  // Rows count from 1; at() throws for a row outside the frame, row 0 included.
  return withoutTrailingBlanks(frame.at(row - 1));
}

std::size_t MemoryByteSource::read(std::uint8_t* buffer, std::size_t size) {
  // Ten bytes with a chunk of 4 come as 4, 4, 2 and then 0, the end. As chunk_ is at least 1, a
  // read with room in the buffer gives 0 only there.
  const std::size_t count = std::min({size, chunk_, bytes_.size() - offset_});
  std::memcpy(buffer, bytes_.data() + offset_, count);
  offset_ += count;
  return count;
}

}  // namespace kunnat::support
