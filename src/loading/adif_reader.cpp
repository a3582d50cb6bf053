// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF reader is a small state machine over bytes, so where the pieces break never matters:
// between tags it looks for "<" with memchr, a tag is collected until ">", and a field's data is
// taken a piece at a time and kept only when the field is one the log layout uses.
#include "loading/adif_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "runtime/failure.hpp"

namespace kunnat::loading {

namespace {

constexpr std::size_t blockSize = 64 * 1024;
// A longer tag is no tag: it is dropped and the reader looks for the next "<".
constexpr std::size_t tagLimit = 1024;

using runtime::asciiUpper;
using runtime::equalsIgnoringCase;

bool isBlank(std::uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// The first "<" or ">" in bytes from position from, or last when none comes before it. Eight
// bytes at a time: a tag is mostly too short for memchr to pay and long enough for a byte loop to
// cost.
std::size_t findAngle(std::string_view bytes, std::size_t from, std::size_t last) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= last; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, 8);
      const std::uint64_t lt = word ^ (ones * '<');
      const std::uint64_t gt = word ^ (ones * '>');
      // A zero byte of lt or gt is a match; the lowest byte flagged is always a true one.
      const std::uint64_t found = ((lt - ones) & ~lt & highs) | ((gt - ones) & ~gt & highs);
      if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
    }
  }
  while (i < last && bytes[i] != '<' && bytes[i] != '>') ++i;
  return i;
}

// The fields the old layout and the confirmations use, told apart by length and first letter
// before a full compare.
std::optional<AdifField> layoutField(std::string_view name) {
  if (name.size() < 4 || name.size() > 13) return std::nullopt;
  const auto is = [&](std::string_view known, AdifField field) -> std::optional<AdifField> {
    if (equalsIgnoringCase(name, known)) return field;
    return std::nullopt;
  };
  const char first = asciiUpper(name[0]);
  switch (name.size()) {
    case 4:
      if (first == 'C') return is("CALL", AdifField::call);
      if (first == 'F') return is("FREQ", AdifField::freq);
      if (first == 'B') return is("BAND", AdifField::band);
      if (first == 'M') return is("MODE", AdifField::mode);
      if (first == 'D') return is("DXCC", AdifField::dxcc);
      break;
    case 5:
      if (first == 'N') return is("NOTES", AdifField::notes);
      if (first == 'S') return is("STATE", AdifField::state);
      break;
    case 7:
      if (first == 'T') return is("TIME_ON", AdifField::timeOn);
      if (first == 'S') return is("SUBMODE", AdifField::submode);
      if (first == 'C') return is("COMMENT", AdifField::comment);
      break;
    case 8:
      if (first == 'Q') {
        if (asciiUpper(name[2]) == 'O') return is("QSO_DATE", AdifField::qsoDate);
        return is("QSL_RCVD", AdifField::qslRcvd);
      }
      if (asciiUpper(name[7]) == 'T') return is("RST_SENT", AdifField::rstSent);
      return is("RST_RCVD", AdifField::rstRcvd);
    case 13:
      if (first == 'L') return is("LOTW_QSL_RCVD", AdifField::lotwQslRcvd);
      if (first == 'E') return is("EQSL_QSL_RCVD", AdifField::eqslQslRcvd);
      break;
  }
  return std::nullopt;
}

// The digits of a field's length, saturating: a huge length only means the data runs to the end.
bool parseLength(std::string_view digits, std::uint64_t& length) {
  if (digits.empty()) return false;
  length = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    length =
        length > UINT64_MAX / 16 ? UINT64_MAX : length * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

}  // namespace

bool isAdifLog(runtime::ByteSource& source) {
  static constexpr std::uint8_t byteOrderMark[] = {0xEF, 0xBB, 0xBF};
  std::vector<std::uint8_t> block(blockSize);
  std::uint64_t offset = 0;
  bool atStart = true;    // nothing but a byte-order mark and blanks so far
  bool markSoFar = true;  // the bytes so far are the start of a byte-order mark
  int matched = 0;        // characters of "<EOH>" or "<EOR>" matched
  bool header = false;    // the third letter was H
  for (;;) {
    std::size_t count = 0;
    try {
      count = source.read(block.data(), block.size());
    } catch (const runtime::Failure&) {
      return false;  // the old reader meets the same refusal and ends its load there
    }
    if (count == 0) return false;
    std::size_t i = 0;
    for (; atStart && i < count; ++i, ++offset) {
      const std::uint8_t byte = block[i];
      if (offset < 3 && markSoFar && byte == byteOrderMark[offset]) continue;
      if (offset > 0 && offset < 3 && markSoFar) {
        atStart = false;  // a mark cut short is text
        break;
      }
      markSoFar = false;
      if (isBlank(byte)) continue;
      if (byte == '<') return true;
      atStart = false;
      break;
    }
    while (i < count) {
      if (matched == 0) {
        const void* found = std::memchr(block.data() + i, '<', count - i);
        if (!found) {
          // A hole of a sparse file holds no '<' either: it is skipped, not read.
          if (block[count - 1] == 0) source.skipHole();
          break;
        }
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - block.data()) + 1;
        matched = 1;
        continue;
      }
      const char c = asciiUpper(static_cast<char>(block[i++]));
      if (c == '<') {
        matched = 1;
      } else if ((matched == 1 && c == 'E') || (matched == 2 && c == 'O')) {
        ++matched;
      } else if (matched == 3 && (c == 'H' || c == 'R')) {
        header = c == 'H';
        matched = 4;
      } else if (matched == 4 && c == '>') {
        return header;
      } else {
        matched = 0;
      }
    }
  }
}

AdifReader::AdifReader(RecordSink sink, std::string_view numberField)
    : sink_(std::move(sink)), numberField_(asciiUpper(numberField)) {}

void AdifReader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t used = 0;
    switch (state_) {
      case State::between:
        used = readBetween(bytes);
        break;
      case State::tag:
        used = readTag(bytes);
        break;
      case State::data:
        used = readData(bytes);
        break;
    }
    bytes.remove_prefix(used);
  }
}

void AdifReader::finish() {
  // A field whose data the file ends inside is not read.
  state_ = State::between;
  tag_.clear();
  value_.clear();
  endRecord();
}

std::size_t AdifReader::readBetween(std::string_view bytes) {
  std::size_t at = 0;
  // Field after field while each is whole in this piece; what runs past it goes through tag_ or
  // value_.
  while (state_ == State::between) {
    // Fields are mostly a blank or a line end apart: a look at the next bytes saves a memchr.
    std::size_t open = at;
    while (open < bytes.size() && open < at + 4 && bytes[open] != '<') ++open;
    if (open == bytes.size()) return open;
    if (bytes[open] != '<') {
      const void* found = std::memchr(bytes.data() + open, '<', bytes.size() - open);
      if (!found) return bytes.size();
      open = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    }
    const std::size_t last = std::min(bytes.size(), open + 1 + tagLimit);
    const std::size_t close = findAngle(bytes, open + 1, last);
    if (close == last) {
      state_ = State::tag;
      tag_.clear();
      return open + 1;
    }
    at = close;
    if (bytes[close] == '<') continue;  // a tag without its ">"
    endTag(bytes.substr(open + 1, close - open - 1));
    ++at;
    if (state_ == State::data) at += readData(bytes.substr(at));
  }
  return at;
}

std::size_t AdifReader::readTag(std::string_view bytes) {
  const std::size_t stop = findAngle(bytes, 0, bytes.size());
  tag_.append(bytes.data(), stop);
  if (tag_.size() > tagLimit) {
    state_ = State::between;
    tag_.clear();
    return stop;
  }
  if (stop == bytes.size()) return stop;
  if (bytes[stop] == '<') {
    tag_.clear();  // a tag without its ">": the new "<" starts the next one
  } else {
    state_ = State::between;
    const std::string tag = std::move(tag_);
    tag_.clear();
    endTag(tag);
  }
  return stop + 1;
}

void AdifReader::endTag(std::string_view tag) {
  state_ = State::between;
  std::size_t colon = 0;
  while (colon < tag.size() && tag[colon] != ':') ++colon;
  const std::string_view name = tag.substr(0, colon);
  if (equalsIgnoringCase(name, "EOR")) {
    endRecord();
    recordSeen_ = true;
    return;
  }
  if (equalsIgnoringCase(name, "EOH")) {
    if (!recordSeen_) {
      // Whatever came before was the header.
      for (std::string& value : record_.values) value.clear();
      recordHasFields_ = false;
    }
    return;
  }
  if (colon == tag.size()) return;
  std::size_t end = colon + 1;
  while (end < tag.size() && tag[end] != ':') ++end;
  if (!parseLength(tag.substr(colon + 1, end - colon - 1), remaining_)) return;
  route(name);
  dataBegun_ = false;
  state_ = State::data;
  if (remaining_ == 0) readData({});
}

void AdifReader::route(std::string_view name) {
  targets_ = {-1, -1};
  std::size_t n = 0;
  if (!numberField_.empty() && equalsIgnoringCase(name, numberField_)) {
    targets_[n++] = static_cast<int>(AdifField::number);
  }
  if (const std::optional<AdifField> field = layoutField(name)) {
    targets_[n] = static_cast<int>(*field);
  }
}

std::size_t AdifReader::readData(std::string_view bytes) {
  const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size()));
  const bool whole = !dataBegun_ && taken == remaining_;
  remaining_ -= taken;
  if (targets_[0] >= 0) {
    if (whole) {
      keep(bytes.substr(0, std::min(taken, adifValueLimit)));
    } else {
      if (!dataBegun_) value_.clear();
      value_.append(bytes.data(),
                    std::min(taken, adifValueLimit - std::min(adifValueLimit, value_.size())));
      if (remaining_ == 0) keep(value_);
    }
  }
  dataBegun_ = true;
  if (remaining_ == 0) {
    recordHasFields_ = true;
    state_ = State::between;
  }
  return taken;
}

void AdifReader::keep(std::string_view value) {
  for (const int target : targets_) {
    if (target >= 0) record_.values[static_cast<std::size_t>(target)].assign(value);
  }
}

void AdifReader::endRecord() {
  if (recordHasFields_) sink_(record_);
  for (std::string& value : record_.values) value.clear();
  recordHasFields_ = false;
}

void readAdifLog(runtime::ByteSource& source, AdifReader& reader) {
  std::vector<std::uint8_t> block(blockSize);
  for (;;) {
    std::size_t count = 0;
    try {
      count = source.read(block.data(), block.size());
    } catch (const runtime::Failure&) {
      break;  // a read refused part-way: the records read so far stand
    }
    if (count == 0) break;
    reader.feed(std::string_view(reinterpret_cast<const char*>(block.data()), count));
  }
  reader.finish();
}

}  // namespace kunnat::loading
