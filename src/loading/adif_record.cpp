// SPDX-License-Identifier: GPL-3.0-or-later
// The old layout from ADIF fields. The band labels are those the old logs used for the bands
// they knew; the later bands get theirs in the same three characters.
#include "loading/adif_record.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "loading/log_record.hpp"
#include "runtime/confirmed_ways.hpp"
#include "runtime/text/control_bytes.hpp"
#include "runtime/text/cp437.hpp"
#include "runtime/text/utf8.hpp"

namespace kunnat::loading {

namespace {

// One band of the ADIF band table, its edges in Hz, and its label on the old layout.
struct Band {
  std::string_view name;
  std::uint64_t lowHz, highHz;
  std::string_view label;
};

constexpr std::uint64_t kHz = 1000;
constexpr std::uint64_t MHz = 1000 * kHz;

// The bands from 100 GHz up have no label that fits three characters; they show blanks.
constexpr Band bands[] = {
    {"2190M", 135700, 137800, ".13"},
    {"630M", 472 * kHz, 479 * kHz, ".47"},
    {"560M", 501 * kHz, 504 * kHz, ".50"},
    {"160M", 1800 * kHz, 2000 * kHz, "1.8"},
    {"80M", 3500 * kHz, 4000 * kHz, "3.5"},
    {"60M", 5060 * kHz, 5450 * kHz, "  5"},
    {"40M", 7000 * kHz, 7300 * kHz, "  7"},
    {"30M", 10100 * kHz, 10150 * kHz, " 10"},
    {"20M", 14000 * kHz, 14350 * kHz, " 14"},
    {"17M", 18068 * kHz, 18168 * kHz, " 18"},
    {"15M", 21000 * kHz, 21450 * kHz, " 21"},
    {"12M", 24890 * kHz, 24990 * kHz, " 24"},
    {"10M", 28000 * kHz, 29700 * kHz, " 28"},
    {"8M", 40 * MHz, 45 * MHz, " 40"},
    {"6M", 50 * MHz, 54 * MHz, " 50"},
    {"5M", 54 * MHz + 1, 69900 * kHz, " 54"},
    {"4M", 70 * MHz, 71 * MHz, " 70"},
    {"2M", 144 * MHz, 148 * MHz, "144"},
    {"1.25M", 222 * MHz, 225 * MHz, "222"},
    {"70CM", 420 * MHz, 450 * MHz, "432"},
    {"33CM", 902 * MHz, 928 * MHz, "902"},
    {"23CM", 1240 * MHz, 1300 * MHz, "1G2"},
    {"13CM", 2300 * MHz, 2450 * MHz, "2G3"},
    {"9CM", 3300 * MHz, 3500 * MHz, "3G4"},
    {"6CM", 5650 * MHz, 5925 * MHz, "5G7"},
    {"3CM", 10000 * MHz, 10500 * MHz, "10G"},
    {"1.25CM", 24000 * MHz, 24250 * MHz, "24G"},
    {"6MM", 47000 * MHz, 47200 * MHz, "47G"},
    {"4MM", 75500 * MHz, 81000 * MHz, "76G"},
};

constexpr std::string_view noBand = "   ";

// The DXCC entities whose STATE is a municipality number: Finland and Åland.
constexpr std::string_view finlandDxcc = "224";
constexpr std::string_view alandDxcc = "5";

// A decimal number of MHz ("14.074") in Hz; std::nullopt for anything else.
std::optional<std::uint64_t> frequencyHz(std::string_view text) {
  text = runtime::trimBlanks(text);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || whole.size() > 7) return std::nullopt;
  std::uint64_t hz = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    hz = hz * 10 + static_cast<std::uint64_t>(c - '0');
  }
  hz *= MHz;
  std::uint64_t scale = MHz;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    scale /= 10;  // digits below 1 Hz count for nothing
    hz += scale * static_cast<std::uint64_t>(c - '0');
  }
  return hz;
}

// The text cut or filled with blanks to the field's width, in the field's columns; the columns
// between the last field and this one blank.
void appendFitted(Text& out, RecordField field, std::string_view text) {
  out.resize(static_cast<std::size_t>(field.start - 1), ' ');
  const auto width = static_cast<std::size_t>(field.length);
  const std::size_t taken = std::min(text.size(), width);
  out.append(text.data(), taken);
  out.append(width - taken, ' ');
}

// The field's text, converted straight into its columns.
void appendField(Text& out, RecordField column, const AdifRecord& record, AdifField field) {
  out.resize(static_cast<std::size_t>(column.start - 1), ' ');
  const auto width = static_cast<std::size_t>(column.length);
  appendCp437FromAdif(out, record.value(field), width);
  out.resize(static_cast<std::size_t>(column.start - 1) + width, ' ');
}

// QSO_DATE is YYYYMMDD; the old logs wrote the day first, DDMMYY.
bool isDate(std::string_view date) { return date.size() == 8 && runtime::allDigits(date); }

void appendDate(Text& out, std::string_view date) {
  out.resize(static_cast<std::size_t>(logRecord::date.start - 1), ' ');
  if (isDate(date)) {
    out.append(date.substr(6, 2)).append(date.substr(4, 2)).append(date.substr(2, 2));
  }
  out.resize(static_cast<std::size_t>(logRecord::date.start - 1) +
                 static_cast<std::size_t>(logRecord::date.length),
             ' ');
}

// Y (yes) or V (verified), in either letter case.
bool isYes(std::string_view value) {
  value = runtime::trimBlanks(value);
  return runtime::equalsIgnoringCase(value, "Y") || runtime::equalsIgnoringCase(value, "V");
}

// The three digits of STATE when the record is a contact with Finland or Åland, whose STATE is
// the municipality number: DXCC 224 or 5, or with no DXCC a call of their prefixes OF, OG, OH or
// OI (OJ0 is Market Reef, an entity of its own). std::nullopt for any other record.
std::optional<std::string_view> finnishState(const AdifRecord& record) {
  const std::string_view state = runtime::trimBlanks(record.value(AdifField::state));
  if (state.size() != 3 || !runtime::allDigits(state)) {
    return std::nullopt;
  }
  const std::string_view dxcc = runtime::trimBlanks(record.value(AdifField::dxcc));
  if (!dxcc.empty()) {
    const std::string_view entity = dxcc.substr(std::min(dxcc.find_first_not_of('0'), dxcc.size()));
    return entity == finlandDxcc || entity == alandDxcc ? std::optional(state) : std::nullopt;
  }
  const std::string_view call = runtime::trimBlanks(record.value(AdifField::call));
  const bool finnishCall = call.size() >= 2 && (call[0] == 'O' || call[0] == 'o') &&
                           std::string_view("FGHIfghi").find(call[1]) != std::string_view::npos;
  return finnishCall ? std::optional(state) : std::nullopt;
}

}  // namespace

void appendCp437FromAdif(Text& text, std::string_view data, std::size_t limit) {
  while (!data.empty() && limit > 0) {
    // Most data is printable ASCII, which stays as it is: a run of it goes in one append.
    const std::size_t most = std::min(data.size(), limit);
    std::size_t run = 0;
    while (run < most && static_cast<std::uint8_t>(data[run]) < 0x80 &&
           !runtime::controlByte::isControl(static_cast<std::uint8_t>(data[run]))) {
      ++run;
    }
    if (run > 0) {
      text.append(data.data(), run);
      data.remove_prefix(run);
      limit -= run;
      continue;
    }
    --limit;
    const auto byte = static_cast<std::uint8_t>(data[0]);
    if (byte < 0x80) {
      text.push_back(' ');  // a control byte
      data.remove_prefix(1);
      continue;
    }
    const runtime::Utf8Sequence sequence = runtime::decodeUtf8(data);
    const bool whole = sequence.kind == runtime::Utf8Sequence::Kind::character;
    const std::optional<std::uint8_t> glyph =
        whole ? runtime::cp437FromUnicode(sequence.character) : std::nullopt;
    text.push_back(glyph ? static_cast<char>(*glyph) : '?');
    // A malformed sequence is one "?" a byte, so no good character after it is lost.
    data.remove_prefix(whole ? sequence.length : 1);
  }
}

Text cp437FromAdif(std::string_view data) {
  Text text;
  text.reserve(data.size());
  appendCp437FromAdif(text, data);
  return text;
}

Text bandText(std::string_view freq, std::string_view band) {
  if (const std::optional<std::uint64_t> hz = frequencyHz(freq)) {
    for (const Band& b : bands) {
      if (*hz >= b.lowHz && *hz <= b.highHz) return Text(b.label);
    }
  }
  band = runtime::trimBlanks(band);
  for (const Band& b : bands) {
    if (runtime::equalsIgnoringCase(band, b.name)) return Text(b.label);
  }
  return Text(noBand);
}

Text numberFieldValue(const AdifRecord& record, bool numberFieldSet, std::size_t limit) {
  if (!numberFieldSet) {
    if (const std::optional<std::string_view> state = finnishState(record)) {
      return Text(state->substr(0, limit));
    }
  }
  AdifField field = AdifField::number;
  if (!numberFieldSet) {
    const bool notesFilled =
        record.value(AdifField::notes).find_first_not_of(" \t\r\n") != std::string::npos;
    field = notesFilled ? AdifField::notes : AdifField::comment;
  }
  // The bytes that become blanks, which are dropped, are all below 0x80: one byte a character.
  std::string_view data = record.value(field);
  std::size_t blanks = 0;
  while (blanks < data.size() &&
         (static_cast<std::uint8_t>(data[blanks]) == ' ' ||
          runtime::controlByte::isControl(static_cast<std::uint8_t>(data[blanks])))) {
    ++blanks;
  }
  data.remove_prefix(blanks);
  Text text;
  appendCp437FromAdif(text, data, limit);
  return text;
}

Text logRecordFrom(const AdifRecord& record, std::string_view number) {
  Text out;
  writeLogRecord(out, record, number);
  return out;
}

void writeLogRecord(Text& out, const AdifRecord& record, std::string_view number) {
  out.clear();
  appendDate(out, record.value(AdifField::qsoDate));
  appendField(out, logRecord::time, record, AdifField::timeOn);
  appendField(out, logRecord::call, record, AdifField::call);
  appendField(out, logRecord::sent, record, AdifField::rstSent);
  appendField(out, logRecord::received, record, AdifField::rstRcvd);
  appendFitted(out, logRecord::band,
               bandText(record.value(AdifField::freq), record.value(AdifField::band)));
  const bool submode = !runtime::trimBlanks(record.value(AdifField::submode)).empty();
  appendField(out, logRecord::mode, record, submode ? AdifField::submode : AdifField::mode);
  out.resize(static_cast<std::size_t>(logRecord::number.start - 1), ' ');
  out.append(number);
}

std::string_view centuryOf(const AdifRecord& record) {
  const std::string_view date = record.value(AdifField::qsoDate);
  return isDate(date) ? date.substr(0, 2) : std::string_view{};
}

bool confirmedIn(const AdifRecord& record, std::uint8_t ways) {
  return ((ways & runtime::ConfirmedWays::qsl) && isYes(record.value(AdifField::qslRcvd))) ||
         ((ways & runtime::ConfirmedWays::lotw) && isYes(record.value(AdifField::lotwQslRcvd))) ||
         ((ways & runtime::ConfirmedWays::eqsl) && isYes(record.value(AdifField::eqslQslRcvd)));
}

}  // namespace kunnat::loading
