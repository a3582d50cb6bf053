// SPDX-License-Identifier: GPL-3.0-or-later
// The item reader. It finds the few bytes that mean something (NUL, line feed, carriage return,
// comma, quote, byte 26) in the block in hand with strcspn and copies the runs between them whole,
// so a big file costs one virtual read per 64 KiB, and an item costs no allocation beyond its own
// text, none where it is read into the storage of one before it.
#include "runtime/files/text_file.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/console.hpp"
#include "runtime/failure.hpp"
#include "runtime/text/control_bytes.hpp"

namespace kunnat::runtime {

namespace {

constexpr int endOfFile = -1;
using controlByte::carriageReturn;
using controlByte::lineFeed;
using controlByte::nul;
using controlByte::space;
using controlByte::tab;
// A data file ends at Ctrl-Z.
constexpr std::uint8_t ctrlZ = controlByte::substitute;
constexpr std::uint8_t quote = '"';
constexpr std::uint8_t comma = ',';

// The bytes a run of an item stops at: NUL and byte 26 always, and others. The block in hand always
// has a NUL after its last byte, so that strcspn finds the first stop in one pass (memchr, a pass
// for each byte, read the 100 MB log of bench_item_reader in 51 ms against strcspn's 43).
struct StopSet {
  const char* others;  // with byte 26 among them, for strcspn

  bool has(std::uint8_t byte) const {
    return byte == nul || std::strchr(others, static_cast<char>(byte)) != nullptr;
  }
  // The first position from `from` on that holds a stop; the end of the block at the latest.
  std::size_t find(const std::uint8_t* bytes, std::size_t from) const {
    return from + std::strcspn(reinterpret_cast<const char*>(bytes + from), others);
  }
};

constexpr StopSet unquotedStops{",\r\n\x1a"};
constexpr StopSet quotedStops{"\"\x1a"};
static_assert(ctrlZ == 0x1a && carriageReturn == '\r' && lineFeed == '\n');

// The first position from `from` to `to` that is not a NUL, or `to`.
std::size_t skipNuls(const std::uint8_t* bytes, std::size_t from, std::size_t to) {
  std::size_t i = from;
  while (i < to && bytes[i] == nul) ++i;
  return i;
}

// Appends at most what the item limit leaves room for; tells whether anything was left out.
inline bool appendWithinLimit(Text& item, const std::uint8_t* bytes, std::size_t count) {
  const char* const characters = reinterpret_cast<const char*>(bytes);
  if (item.empty() && count <= itemByteLimit) {
    item.assign(characters, count);  // most items are one run: a single allocation
    return false;
  }
  const std::size_t room = itemByteLimit - std::min(itemByteLimit, item.size());
  item.append(characters, std::min(room, count));
  return count > room;
}

// An unquoted item cleaned as it is collected: leading tabs and blanks go; a quote that then opens
// the item keeps only what it encloses; otherwise trailing blanks go and trailing tabs stay. Only
// the first itemByteLimit bytes of the cleaned item are kept.
class UnquotedItem {
 public:
  explicit UnquotedItem(Text& text) : text_(text) {}

  void add(const std::uint8_t* bytes, std::size_t count) {
    std::size_t i = 0;
    if (phase_ == Phase::leading) {
      while (i < count && (bytes[i] == space || bytes[i] == tab)) ++i;
      if (i == count) return;
      if (bytes[i] == quote) {
        phase_ = Phase::enclosed;
        ++i;
      } else {
        phase_ = Phase::body;
      }
    }
    if (phase_ == Phase::enclosed) {
      const auto* close =
          static_cast<const std::uint8_t*>(std::memchr(bytes + i, quote, count - i));
      const std::size_t end = close == nullptr ? count : static_cast<std::size_t>(close - bytes);
      appendWithinLimit(text_, bytes + i, end - i);
      if (close != nullptr) phase_ = Phase::afterEnclosed;
    } else if (phase_ == Phase::body) {
      const std::size_t before = text_.size();
      if (!appendWithinLimit(text_, bytes + i, count - i)) return;
      // Blanks left out still go at the end; anything else keeps the kept part's blanks.
      for (std::size_t j = i + text_.size() - before; j < count && !textGoesOn_; ++j) {
        textGoesOn_ = bytes[j] != space;
      }
    }
  }

  void finish() {
    if (phase_ == Phase::body && !textGoesOn_) {
      const auto last = text_.find_last_not_of(' ');
      text_.resize(last == Text::npos ? 0 : last + 1);
    }
  }

 private:
  enum class Phase { leading, body, enclosed, afterEnclosed };
  Phase phase_ = Phase::leading;
  Text& text_;               // empty at the start
  bool textGoesOn_ = false;  // something other than a blank was left out past the limit
};

}  // namespace

class TextFile::Reader {
 public:
  explicit Reader(TextFile& file) : file_(file) {}

  // The next character, NULs dropped; endOfFile from the first byte 26 or the last byte on.
  int next() {
    for (;;) {
      if (file_.position_ == file_.filled_ && !refill()) return endOfFile;
      const std::uint8_t byte = file_.block_[file_.position_++];
      if (byte == nul) {
        file_.position_ = skipNuls(file_.block_.get(), file_.position_, file_.filled_);
        continue;
      }
      if (byte == ctrlZ) return end();
      return byte;
    }
  }

  // Returns the character next() handed out last; it is always still in the block.
  void giveBack() { --file_.position_; }

  // Hands every byte up to the first one in stops (NULs dropped) to `take` as runs, and returns
  // that byte, taken, or endOfFile.
  template <typename Take>
  int collectUntil(const StopSet& set, Take&& take) {
    for (;;) {
      if (file_.position_ == file_.filled_ && !refill()) return endOfFile;
      const std::uint8_t* const block = file_.block_.get();
      const std::size_t stop = set.find(block, file_.position_);
      if (stop != file_.position_) take(block + file_.position_, stop - file_.position_);
      file_.position_ = stop;
      if (stop == file_.filled_) continue;
      const std::uint8_t byte = block[file_.position_++];
      if (byte == nul) {
        file_.position_ = skipNuls(block, file_.position_, file_.filled_);
        continue;
      }
      if (byte == ctrlZ) return end();
      return byte;
    }
  }

  // After a carriage return that ends an item: its line feed goes with it, anything else stays.
  void takeLineFeed() {
    const int after = next();
    if (after != lineFeed && after != endOfFile) giveBack();
  }

  void readQuoted(Text& item) {
    const int stop = collectUntil(quotedStops, [&](const std::uint8_t* bytes, std::size_t count) {
      appendWithinLimit(item, bytes, count);
    });
    if (stop == endOfFile) return;
    int c = next();
    while (c == space) c = next();
    if (c == carriageReturn) {
      takeLineFeed();
    } else if (c != comma && c != endOfFile) {
      giveBack();
    }
  }

  // The usual item, whole in the block: it starts with neither a tab nor a quote and ends at a
  // comma, or at a CR with its LF or another ordinary byte after it. It is cut out of the block at
  // once, as the general rules below would make it; anything else gives false and leaves the
  // position where it was.
  bool readWholeItem(int first, Text& item) {
    if (first == tab || unquotedStops.has(static_cast<std::uint8_t>(first))) return false;
    const std::uint8_t* const block = file_.block_.get();
    const std::size_t start = file_.position_ - 1;
    const std::size_t stop = unquotedStops.find(block, start);
    if (stop == file_.filled_ || stop - start > itemByteLimit) return false;
    std::size_t next = stop + 1;
    if (block[stop] == carriageReturn) {
      if (next == file_.filled_) return false;
      const std::uint8_t after = block[next];
      if (after == lineFeed) {
        ++next;
      } else if (after == nul || after == ctrlZ) {
        return false;
      }
    } else if (block[stop] != comma) {
      return false;
    }
    std::size_t end = stop;
    while (end > start && block[end - 1] == space) --end;
    file_.position_ = next;
    item.assign(reinterpret_cast<const char*>(block + start), end - start);
    return true;
  }

  void readUnquoted(int c, Text& text) {
    UnquotedItem item(text);
    // A carriage return straight after a dropped line feed is no line end: it goes the same way.
    bool afterDroppedLineFeed = false;
    for (;;) {
      if (c == endOfFile || c == comma) break;
      if (c == carriageReturn) {
        if (!afterDroppedLineFeed) {
          takeLineFeed();
          break;
        }
        afterDroppedLineFeed = false;
      } else if (c == lineFeed) {
        afterDroppedLineFeed = true;
      } else {
        giveBack();  // the first character: it starts the run collected next
      }
      c = collectUntil(unquotedStops, [&](const std::uint8_t* bytes, std::size_t count) {
        item.add(bytes, count);
        afterDroppedLineFeed = false;
      });
    }
    item.finish();
  }

 private:
  // Nothing after the end is ever handed out, even what is left of the block.
  int end() {
    file_.ended_ = true;
    file_.position_ = file_.filled_;
    return endOfFile;
  }

  bool refill() {
    if (file_.ended_) return false;
    // In a run of NULs the file system may know where the run ends: a hole is never read at all.
    if (file_.filled_ > 0 && file_.block_[file_.filled_ - 1] == nul) file_.source_->skipHole();
    file_.position_ = 0;
    file_.filled_ = 0;
    const std::size_t count = file_.source_->read(file_.block_.get(), textFileBlockSize);
    if (count == 0) {
      end();
      return false;
    }
    file_.filled_ = count;
    file_.block_[count] = nul;
    return true;
  }

  TextFile& file_;
};

TextFile::TextFile(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)),
      block_(source_ ? std::make_unique<std::uint8_t[]>(textFileBlockSize + 1) : nullptr) {}
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;
TextFile::~TextFile() = default;

TextFile openTextFile(DataFiles& files, std::string_view path) {
  return TextFile(files.open(path));
}

bool readItem(TextFile& file, Text& item) {
  if (!file.isOpen()) throw Failure(ErrorNumber::badFileNameOrNumber);
  item.clear();
  TextFile::Reader reader(file);
  int c = reader.next();
  while (c == space) c = reader.next();
  if (c == endOfFile) return false;
  if (c == quote) {
    reader.readQuoted(item);
  } else if (!reader.readWholeItem(c, item)) {
    reader.readUnquoted(c, item);
  }
  return true;
}

std::optional<Text> readItem(TextFile& file) {
  Text item;
  if (!readItem(file, item)) return std::nullopt;
  return item;
}

void closeTextFile(TextFile& file) {
  file.source_.reset();
  file.block_.reset();
  file.position_ = 0;
  file.filled_ = 0;
  file.ended_ = false;
}

}  // namespace kunnat::runtime
