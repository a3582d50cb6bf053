// The item reader. It scans the block in hand for the few bytes that mean something (NUL, line
// feed, carriage return, comma, quote, byte 26) and copies the runs between them whole, so a big
// file costs one virtual read per block and no per-byte calls.
#include "terminal/files/text_file.hpp"

#include <algorithm>
#include <cstring>

#include "terminal/console.hpp"
#include "terminal/files/failure.hpp"

namespace kunnat::terminal {

namespace {

constexpr int endOfFile = -1;
constexpr std::uint8_t nul = 0;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t ctrlZ = 26;
constexpr std::uint8_t space = ' ';
constexpr std::uint8_t quote = '"';
constexpr std::uint8_t comma = ',';

// The bytes a run stops at; NUL and byte 26 always stop it, as nothing else may step over them.
struct StopSet {
  std::array<bool, 256> stops{};
  constexpr StopSet(std::initializer_list<std::uint8_t> bytes) {
    stops[nul] = true;
    stops[ctrlZ] = true;
    for (const std::uint8_t b : bytes) stops[b] = true;
  }
};

constexpr StopSet unquotedStops{comma, carriageReturn, lineFeed};
constexpr StopSet quotedStops{quote};

}  // namespace

class TextFile::Reader {
 public:
  explicit Reader(TextFile& file) : file_(file) {}

  // The next character, NULs dropped; endOfFile from the first byte 26 or the last byte on.
  int next() {
    for (;;) {
      if (file_.position_ == file_.filled_ && !refill()) return endOfFile;
      const std::uint8_t byte = file_.block_[file_.position_++];
      if (byte == nul) continue;
      if (byte == ctrlZ) return end();
      return byte;
    }
  }

  // Returns the character next() handed out last; it is always still in the block.
  void giveBack() { --file_.position_; }

  // Appends every byte up to the first one in stops (NULs dropped) and returns that byte, taken,
  // or endOfFile.
  int collectUntil(Text& item, const StopSet& set) {
    for (;;) {
      if (file_.position_ == file_.filled_ && !refill()) return endOfFile;
      const std::uint8_t* const block = file_.block_.data();
      std::size_t stop = file_.position_;
      while (stop < file_.filled_ && !set.stops[block[stop]]) ++stop;
      item.append(reinterpret_cast<const char*>(block + file_.position_), stop - file_.position_);
      file_.position_ = stop;
      if (stop == file_.filled_) continue;
      const std::uint8_t byte = block[file_.position_++];
      if (byte == nul) continue;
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
    if (collectUntil(item, quotedStops) == endOfFile) return item;
    int c = next();
    while (c == space) c = next();
    if (c == carriageReturn) {
      takeLineFeed();
    } else if (c != comma && c != endOfFile) {
      giveBack();
    }
    return item;
  }

  // Leading tabs and blanks go; a quote that then opens the item keeps only what it encloses;
  // otherwise trailing blanks go and trailing tabs stay.
  static Text cleanUnquoted(const Text& item) {
    const auto start = item.find_first_not_of(" \t");
    if (start == Text::npos) return {};
    if (item[start] == quote) {
      const auto close = item.find(quote, start + 1);
      return item.substr(start + 1, close == Text::npos ? Text::npos : close - start - 1);
    }
    return item.substr(start, item.find_last_not_of(' ') - start + 1);
  }

  Text readUnquoted(int c) {
    Text item;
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
        item.push_back(static_cast<char>(c));
        afterDroppedLineFeed = false;
      }
      const std::size_t before = item.size();
      c = collectUntil(item, unquotedStops);
      if (item.size() != before) afterDroppedLineFeed = false;
    }
    return cleanUnquoted(item);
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
    file_.position_ = 0;
    file_.filled_ = 0;
    const std::size_t count = file_.source_->read(file_.block_.data(), file_.block_.size());
    if (count == 0) {
      end();
      return false;
    }
    file_.filled_ = count;
    return true;
  }

  TextFile& file_;
};

TextFile::TextFile(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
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
