// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF reader: one pass over the bytes. Between tags it finds "<" with memchr; a tag is read
// once, its name up to ":", the length, an optional type and ">"; the name is the one the record
// before had at its place, or it is looked up in the one table of names; a field's data is passed
// over by its length, and kept, as a view, only when the field is one the reader keeps. Only the
// pieces where a tag or a record runs on cost a copy.
#include "loading/adif_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/failure.hpp"

namespace kunnat::loading {

namespace {

// Fewer reads, and fewer ends of pieces, where the ADIF load writes each slot's last contact: the
// loads of bench_adif_log's log took half a millisecond less than in pieces of 64 KiB.
constexpr std::size_t blockSize = 256 * 1024;
// A longer tag is no tag: it is dropped and the reader looks for the next "<".
constexpr std::size_t tagLimit = 1024;

constexpr std::string_view endOfRecord = "EOR";
constexpr std::string_view endOfHeader = "EOH";

using runtime::asciiUpper;
using runtime::equalsIgnoringCase;

struct FieldName {
  std::string_view name;
  AdifField field;
};

// The one place a field is named: every field the reader keeps, but number.
constexpr FieldName fieldNames[] = {
    {"QSO_DATE", AdifField::qsoDate},
    {"TIME_ON", AdifField::timeOn},
    {"CALL", AdifField::call},
    {"RST_SENT", AdifField::rstSent},
    {"RST_RCVD", AdifField::rstRcvd},
    {"FREQ", AdifField::freq},
    {"BAND", AdifField::band},
    {"MODE", AdifField::mode},
    {"SUBMODE", AdifField::submode},
    {"NOTES", AdifField::notes},
    {"COMMENT", AdifField::comment},
    {"DXCC", AdifField::dxcc},
    {"STATE", AdifField::state},
    {"QSL_RCVD", AdifField::qslRcvd},
    {"LOTW_QSL_RCVD", AdifField::lotwQslRcvd},
    {"EQSL_QSL_RCVD", AdifField::eqslQslRcvd},
    {"STATION_CALLSIGN", AdifField::stationCallsign},
    {"OPERATOR", AdifField::operatorCall},
};
constexpr std::size_t namedFields = std::size(fieldNames);

constexpr bool eachFieldNamedOnce() {
  for (std::size_t field = 0; field + 1 < adifFieldCount; ++field) {
    const auto named = std::count_if(
        std::begin(fieldNames), std::end(fieldNames),
        [&](const FieldName& f) { return static_cast<std::size_t>(f.field) == field; });
    if (named != 1) return false;
  }
  return std::none_of(std::begin(fieldNames), std::end(fieldNames),
                      [](const FieldName& f) { return f.field == AdifField::number; });
}
static_assert(eachFieldNamedOnce(), "each AdifField but number has one name in fieldNames");

// The names' index: a name's slot comes from its key, its length and three of its letters in either
// case, and no two known names share one, so a name is compared with one known name at most. Most
// tags do not come here (AdifReader::seen_).
constexpr std::size_t nameSlots = 64;
constexpr int slotBits = 6;
static_assert(nameSlots == std::size_t{1} << slotBits);

// A name's length and three of its letters in either case: equal for names that are equal in
// either case, and seldom for others.
constexpr std::uint32_t keyOf(std::string_view name) {
  const auto folded = [](char c) { return static_cast<std::uint32_t>(c) & 0xDFu; };
  return static_cast<std::uint32_t>(name.size()) ^ folded(name[0]) << 8 ^
         folded(name[name.size() / 2]) << 16 ^ folded(name.back()) << 24;
}

constexpr std::size_t slotOf(std::uint32_t key, std::uint32_t multiplier) {
  return (key * multiplier) >> (32 - slotBits);
}

// Whether the multiplier puts no two known names in one slot.
constexpr bool namesApart(std::uint32_t multiplier) {
  std::array<bool, nameSlots> taken{};
  for (const FieldName& known : fieldNames) {
    const std::size_t slot = slotOf(keyOf(known.name), multiplier);
    if (taken[slot]) return false;
    taken[slot] = true;
  }
  return true;
}

// The first odd multiplier that does (a search at compile time took too many steps for clang).
constexpr std::uint32_t slotMultiplier = 17963;
static_assert(namesApart(slotMultiplier), "no two known names share a slot");

// In fieldNames; -1 for an empty slot.
constexpr std::array<std::int8_t, nameSlots> nameIndex = [] {
  std::array<std::int8_t, nameSlots> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < namedFields; ++i) {
    index[slotOf(keyOf(fieldNames[i].name), slotMultiplier)] = static_cast<std::int8_t>(i);
  }
  return index;
}();

// The field of a name, or -1.
std::int8_t fieldNamed(std::string_view name) {
  if (name.empty()) return -1;
  const std::int8_t entry = nameIndex[slotOf(keyOf(name), slotMultiplier)];
  if (entry < 0) return -1;
  const FieldName& known = fieldNames[static_cast<std::size_t>(entry)];
  return equalsIgnoringCase(name, known.name) ? static_cast<std::int8_t>(known.field)
                                              : std::int8_t{-1};
}

// A tag as read from the bytes after its "<".
struct Tag {
  enum class End : std::uint8_t {
    open,    // neither ">" nor "<" in the bytes
    broken,  // another "<" came first: size is where it stands
    closed,  // size takes in the ">"
  };
  End end;
  std::size_t size;
  std::string_view name;
  bool hasLength;        // a field's tag, whose length is a number
  std::uint64_t length;  // of the field's data
};

// Where the name at the start of text ends: at its first ":", ">" or "<", or at its end.
std::size_t nameEndIn(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] != ':' && text[i] != '>' && text[i] != '<') ++i;
  return i;
}

// The tag whose name ends at nameEnd. Inline: the tag given back from a call went through memory,
// which cost a fifth of the parse.
inline Tag readTagIn(std::string_view text, std::size_t nameEnd) {
  std::size_t i = nameEnd;
  const std::string_view name = text.substr(0, i);
  bool hasLength = false;
  std::uint64_t length = 0;
  if (i < text.size() && text[i] == ':') {
    const std::size_t digits = ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Saturating: a huge length only means the data runs to the end.
      const auto digit = static_cast<std::uint64_t>(text[i] - '0');
      length = length > std::numeric_limits<std::uint64_t>::max() / 16
                   ? std::numeric_limits<std::uint64_t>::max()
                   : length * 10 + digit;
    }
    hasLength = i > digits && i < text.size() && (text[i] == ':' || text[i] == '>');
    // The type, or what makes the length no number.
    while (i < text.size() && text[i] != '>' && text[i] != '<') ++i;
  }
  if (i == text.size()) return {Tag::End::open, i, {}, false, 0};
  if (text[i] == '<') return {Tag::End::broken, i, {}, false, 0};
  return {Tag::End::closed, i + 1, name, hasLength, length};
}

Tag readTagIn(std::string_view text) { return readTagIn(text, nameEndIn(text)); }

// The mask of a text's first count bytes in the words a copy of it makes.
AdifReader::Words maskOf(std::size_t count) {
  constexpr std::size_t wordBytes = sizeof(std::uint64_t);
  AdifReader::Words mask{};
  for (std::size_t word = 0; word < mask.size(); ++word) {
    const std::size_t bytes = std::min(wordBytes, count - std::min(count, word * wordBytes));
    if (bytes == 0) break;
    const std::uint64_t all = ~std::uint64_t{0};
    const std::size_t shift = 8 * (wordBytes - bytes);
    mask[word] = std::endian::native == std::endian::little ? all >> shift : all << shift;
  }
  return mask;
}

// The next piece of the source into block; 0 at its end, and where a read is refused: the records
// read so far stand, and the old reader meets the same refusal and ends its load there.
std::size_t readPiece(runtime::ByteSource& source, std::string& block) {
  try {
    return source.read(reinterpret_cast<std::uint8_t*>(block.data()), block.size());
  } catch (const runtime::Failure&) {
    return 0;
  }
}

}  // namespace

bool isAdifLog(runtime::ByteSource& source) {
  static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  std::string block(blockSize, '\0');
  AdifReader reader([](const AdifRecord&) {}, {});
  std::size_t offset = 0;  // in the file, while nothing but a mark and blanks has come
  bool atStart = true;
  bool markSoFar = true;  // the bytes so far are the start of a byte-order mark
  for (;;) {
    const std::size_t count = readPiece(source, block);
    if (count == 0) return false;
    const std::string_view bytes(block.data(), count);
    for (std::size_t i = 0; atStart && i < count; ++i, ++offset) {
      const char c = bytes[i];
      if (offset < byteOrderMark.size() && markSoFar && c == byteOrderMark[offset]) continue;
      if (offset > 0 && offset < byteOrderMark.size() && markSoFar) {
        atStart = false;  // a mark cut short is text
        break;
      }
      markSoFar = false;
      if (c == '<') return true;
      atStart = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }
    reader.feed(bytes);
    if (reader.headerEnded()) return true;
    if (reader.recordEnded()) return false;
    // A hole of a sparse file holds no "<" either: it is skipped, not read.
    if (bytes.back() == '\0') reader.feedNuls(source.skipHole());
  }
}

AdifReader::AdifReader(RecordSink sink, std::string_view numberField, PieceRead pieceRead)
    : sink_(std::move(sink)),
      pieceRead_(std::move(pieceRead)),
      numberField_(asciiUpper(numberField)) {}

void AdifReader::feed(std::string_view bytes) {
  std::size_t at = 0;
  if (state_ == State::tag) at = continueTag(bytes);
  if (state_ == State::data) at = readData(bytes, at);
  if (state_ == State::between) readFields(bytes, at);
  if (pieceRead_) pieceRead_();
  keepViews();
}

void AdifReader::readFields(std::string_view bytes, std::size_t at) {
  for (;;) {
    const std::size_t open = bytes.find('<', at);
    if (open == std::string_view::npos) return;
    const std::string_view text = bytes.substr(open + 1, tagLimit + 1);
    const std::size_t seenEnd = seenNameEnd(text);
    const bool seen = seenEnd != std::string_view::npos;
    const Tag tag = readTagIn(text, seen ? seenEnd : nameEndIn(text));
    at = open + 1 + tag.size;
    if (tag.end == Tag::End::broken) continue;
    if (tag.end == Tag::End::open) {
      if (text.size() > tagLimit) continue;  // too long to be a tag
      state_ = State::tag;
      tag_.assign(text);
      return;
    }
    if (!tag.hasLength) {
      endTag(tag.name);
      continue;
    }
    const Targets targets = seen ? seen_[position_].targets : targetsOf(tag.name);
    if (!seen) see(text, tag.name.size(), targets);
    ++position_;
    if (tag.length > bytes.size() - at) {
      beginData(targets, tag.length);
      readData(bytes, at);
      return;
    }
    setValues(targets, bytes.substr(at, static_cast<std::size_t>(tag.length)));
    at += static_cast<std::size_t>(tag.length);
    recordHasFields_ = true;
  }
}

std::size_t AdifReader::seenNameEnd(std::string_view text) const {
  constexpr std::size_t none = std::string_view::npos;
  if (position_ >= seen_.size() || text.size() < sizeof(Words)) return none;
  const SeenName& seen = seen_[position_];
  Words words;
  std::memcpy(words.data(), text.data(), sizeof words);
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < words.size(); ++i)
    differ |= (words[i] ^ seen.words[i]) & seen.mask[i];
  return differ == 0 && seen.nameLength > 0 ? seen.nameLength : none;
}

void AdifReader::see(std::string_view text, std::size_t nameLength, Targets targets) {
  if (position_ >= seen_.size() || text.size() < sizeof(Words) || nameLength + 1 > sizeof(Words))
    return;
  SeenName& seen = seen_[position_];
  std::memcpy(seen.words.data(), text.data(), sizeof(Words));
  seen.mask = maskOf(nameLength + 1);  // the ":" after the name too
  for (std::size_t i = 0; i < seen.words.size(); ++i) seen.words[i] &= seen.mask[i];
  seen.nameLength = nameLength;
  seen.targets = targets;
}

std::size_t AdifReader::continueTag(std::string_view bytes) {
  const std::size_t room = tagLimit + 1 - tag_.size();
  const std::size_t stop =
      std::min(bytes.substr(0, room).find_first_of("<>"), std::min(bytes.size(), room));
  tag_.append(bytes.substr(0, stop));
  if (stop == bytes.size() && stop < room) return stop;
  state_ = State::between;
  if (stop == room || bytes[stop] == '<') return stop;  // too long, or cut short: no tag
  tag_ += '>';
  const Tag tag = readTagIn(tag_);
  if (!tag.hasLength) {
    endTag(tag.name);
  } else {
    beginData(targetsOf(tag.name), tag.length);
    ++position_;
  }
  return stop + 1;
}

void AdifReader::endTag(std::string_view name) {
  if (name.size() != endOfRecord.size()) return;
  if (equalsIgnoringCase(name, endOfRecord)) {
    endRecord();
  } else if (equalsIgnoringCase(name, endOfHeader) && !recordEnded_) {
    // Whatever came before was the header.
    record_.values.fill({});
    recordHasFields_ = false;
    position_ = 0;
    headerEnded_ = true;
  }
}

AdifReader::Targets AdifReader::targetsOf(std::string_view name) const {
  const std::int8_t named = fieldNamed(name);
  if (!numberField_.empty() && equalsIgnoringCase(name, numberField_)) {
    return {static_cast<std::int8_t>(AdifField::number), named};
  }
  return {named, -1};
}

void AdifReader::beginData(Targets targets, std::uint64_t length) {
  targets_ = targets;
  remaining_ = length;
  valueBegun_ = false;
  state_ = State::data;
}

std::size_t AdifReader::readData(std::string_view bytes, std::size_t at) {
  const std::size_t available = bytes.size() - at;
  const bool ends = remaining_ <= available;
  const auto taken = static_cast<std::size_t>(ends ? remaining_ : available);
  const std::string_view data = bytes.substr(at, taken);
  if (targets_[0] >= 0 && !valueBegun_ && ends) {
    setValues(targets_, data);
  } else if (targets_[0] >= 0) {
    if (!valueBegun_) value_.clear();
    value_.append(data.substr(0, adifValueLimit - std::min(adifValueLimit, value_.size())));
    if (ends) keepValue();
  }
  remaining_ -= taken;
  valueBegun_ = true;
  if (ends) {
    recordHasFields_ = true;
    state_ = State::between;
  }
  return at + taken;
}

void AdifReader::setValues(Targets targets, std::string_view data) {
  for (const std::int8_t target : targets) {
    if (target >= 0)
      record_.values[static_cast<std::size_t>(target)] = data.substr(0, adifValueLimit);
  }
}

void AdifReader::keepValue() {
  for (const std::int8_t target : targets_) {
    if (target < 0) continue;
    owned_[static_cast<std::size_t>(target)] = value_;
    record_.values[static_cast<std::size_t>(target)] = owned_[static_cast<std::size_t>(target)];
  }
}

void AdifReader::feedNuls(std::uint64_t count) {
  if (count == 0) return;
  if (state_ == State::tag) {
    // NULs are no "<" or ">": the tag only grows past its limit.
    if (tag_.size() + count > tagLimit) {
      state_ = State::between;
    } else {
      tag_.append(static_cast<std::size_t>(count), '\0');
    }
    return;
  }
  if (state_ != State::data) return;
  const std::uint64_t taken = std::min(count, remaining_);
  if (targets_[0] >= 0) {
    if (!valueBegun_) value_.clear();
    const std::size_t room = adifValueLimit - std::min(adifValueLimit, value_.size());
    value_.append(static_cast<std::size_t>(std::min<std::uint64_t>(taken, room)), '\0');
    valueBegun_ = true;
  }
  remaining_ -= taken;
  if (remaining_ == 0) readData({}, 0);
}

bool AdifReader::finish() {
  // A field whose data the file ends inside is not read.
  state_ = State::between;
  tag_.clear();
  value_.clear();
  const bool unended = recordHasFields_;
  record_.values.fill({});
  recordHasFields_ = false;
  position_ = 0;
  return unended;
}

void AdifReader::endRecord() {
  if (recordHasFields_) sink_(record_);
  record_.values.fill({});
  recordHasFields_ = false;
  position_ = 0;
  recordEnded_ = true;
}

void AdifReader::keepViews() {
  for (std::size_t field = 0; field < adifFieldCount; ++field) {
    std::string_view& value = record_.values[field];
    if (value.empty() || value.data() == owned_[field].data()) continue;
    owned_[field].assign(value);
    value = owned_[field];
  }
}

bool readAdifLog(runtime::ByteSource& source, AdifReader& reader) {
  std::string block(blockSize, '\0');
  for (;;) {
    const std::size_t count = readPiece(source, block);
    if (count == 0) break;
    reader.feed(std::string_view(block.data(), count));
    // In a run of NULs the file system may know where the run ends: a hole is never read.
    if (block[count - 1] == '\0') reader.feedNuls(source.skipHole());
  }
  return reader.finish();
}

}  // namespace kunnat::loading
