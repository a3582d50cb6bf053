// The item reader. It scans the block in hand sixteen bytes at a time for the few bytes that mean
// something (NUL, line feed, carriage return, comma, quote, byte 26) and copies the runs between
// them whole, so a big file costs one virtual read per 64 KiB, a run of NULs is passed over sixteen
// bytes at a time, and an item costs no allocation beyond its own text.
#include "terminal/files/text_file.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "terminal/console.hpp"
#include "terminal/files/failure.hpp"

namespace kunnat::terminal {

namespace {

constexpr int endOfFile = -1;
constexpr std::uint8_t nul = 0;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t ctrlZ = 26;
constexpr std::uint8_t space = ' ';
constexpr std::uint8_t quote = '"';
constexpr std::uint8_t comma = ',';

// Sixteen bytes compared at once (plain SSE2 on x86-64, NEON on ARM), by the compilers' vector
// extension; the scalar table decides wherever a block of sixteen may hold a stop.
using Lanes = std::uint8_t __attribute__((vector_size(16)));

Lanes lanesAt(const std::uint8_t* bytes) {
  Lanes lanes;
  std::memcpy(&lanes, bytes, sizeof lanes);
  return lanes;
}

// The first lane that is not zero, or 16 when all are.
std::size_t firstLane(Lanes lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  const auto within = [](std::uint64_t half) {
    return static_cast<std::size_t>(std::endian::native == std::endian::little
                                        ? std::countr_zero(half) / 8
                                        : std::countl_zero(half) / 8);
  };
  return halves[0] != 0 ? within(halves[0]) : halves[1] != 0 ? 8 + within(halves[1]) : 16;
}

// The bytes a run stops at: every one is a control byte but the comma or the quote, so sixteen
// bytes with no control byte and no such character hold no stop at all.
struct StopSet {
  std::array<bool, 256> stops{};
  std::uint8_t printableStop;  // the one stop above 31
  constexpr StopSet(std::uint8_t printable, std::initializer_list<std::uint8_t> controls)
      : printableStop(printable) {
    stops[nul] = true;
    stops[ctrlZ] = true;
    stops[printable] = true;
    for (const std::uint8_t b : controls) stops[b] = true;
  }
  // Set in every lane that may be a stop: a false yes (a tab, say) is possible, a false no not.
  Lanes mayStop(Lanes lanes) const {
    return static_cast<Lanes>(lanes < 32) | static_cast<Lanes>(lanes == printableStop);
  }
  // The first position from `from` to `to` that holds a stop, or `to`.
  std::size_t find(const std::uint8_t* bytes, std::size_t from, std::size_t to) const {
    std::size_t i = from;
    while (to - i >= sizeof(Lanes)) {
      const std::size_t lane = firstLane(mayStop(lanesAt(bytes + i)));
      if (lane == sizeof(Lanes)) {
        i += sizeof(Lanes);
        continue;
      }
      i += lane;
      if (stops[bytes[i]]) return i;
      ++i;
    }
    while (i < to && !stops[bytes[i]]) ++i;
    return i;
  }
};

constexpr StopSet unquotedStops{comma, {carriageReturn, lineFeed}};
constexpr StopSet quotedStops{quote, {}};

// The first position from `from` to `to` that is not a NUL, or `to`.
std::size_t skipNuls(const std::uint8_t* bytes, std::size_t from, std::size_t to) {
  std::size_t i = from;
  while (to - i >= sizeof(Lanes) && firstLane(lanesAt(bytes + i)) == sizeof(Lanes)) {
    i += sizeof(Lanes);
  }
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

  Text finish() {
    if (phase_ == Phase::body && !textGoesOn_) {
      const auto last = text_.find_last_not_of(' ');
      text_.resize(last == Text::npos ? 0 : last + 1);
    }
    return std::move(text_);
  }

 private:
  enum class Phase { leading, body, enclosed, afterEnclosed };
  Phase phase_ = Phase::leading;
  Text text_;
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
      const std::size_t stop = set.find(block, file_.position_, file_.filled_);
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

  Text readQuoted() {
    Text item;
    const int stop = collectUntil(quotedStops, [&](const std::uint8_t* bytes, std::size_t count) {
      appendWithinLimit(item, bytes, count);
    });
    if (stop == endOfFile) return item;
    int c = next();
    while (c == space) c = next();
    if (c == carriageReturn) {
      takeLineFeed();
    } else if (c != comma && c != endOfFile) {
      giveBack();
    }
    return item;
  }

  Text readUnquoted(int c) {
    UnquotedItem item;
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
    return item.finish();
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
    return true;
  }

  TextFile& file_;
};

TextFile::TextFile(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)),
      block_(source_ ? std::make_unique<std::uint8_t[]>(textFileBlockSize) : nullptr) {}
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;
TextFile::~TextFile() = default;

TextFile openTextFile(DataFiles& files, std::string_view path) {
  return TextFile(files.open(path));
}

std::optional<Text> readItem(TextFile& file) {
  if (!file.isOpen()) throw Failure(ErrorNumber::badFileNameOrNumber);
  TextFile::Reader reader(file);
  int c = reader.next();
  while (c == space) c = reader.next();
  if (c == endOfFile) return std::nullopt;
  if (c == quote) return reader.readQuoted();
  return reader.readUnquoted(c);
}

void closeTextFile(TextFile& file) {
  file.source_.reset();
  file.block_.reset();
  file.position_ = 0;
  file.filled_ = 0;
  file.ended_ = false;
}

std::size_t MemoryByteSource::read(std::uint8_t* buffer, std::size_t size) {
  const std::size_t count = std::min({size, chunk_, bytes_.size() - offset_});
  std::memcpy(buffer, bytes_.data() + offset_, count);
  offset_ += count;
  return count;
}

}  // namespace kunnat::terminal
