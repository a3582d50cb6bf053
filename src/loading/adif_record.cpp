// SPDX-License-Identifier: GPL-3.0-or-later
// The old layout and the whole contact from ADIF fields.
#include "loading/adif_record.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "loading/log_record.hpp"
#include "runtime/confirmed_ways.hpp"
#include "runtime/contacts/bands.hpp"
#include "runtime/text/control_bytes.hpp"
#include "runtime/text/cp437.hpp"
#include "runtime/text/utf8.hpp"

namespace kunnat::loading {

namespace {

constexpr std::string_view noBand = "   ";

// The DXCC entities whose contacts count: Finland and Åland.
constexpr std::string_view finlandDxcc = "224";
// isFinnishContact compares these as text after dropping leading zeros from the record's value, so
// they are written without any: "005" becomes "5" and matches.
constexpr std::string_view alandDxcc = "5";

// True for empty data too, so a missing date or time counts as printable in unwrittenFrom.
bool allPrintableAscii(std::string_view data) {
  return std::all_of(data.begin(), data.end(), [](char c) {
    return runtime::controlByte::isPrintableAscii(static_cast<std::uint8_t>(c));
  });
}

// QSO_DATE is YYYYMMDD; the old logs wrote the day first, DDMMYY.
bool isDate(std::string_view date) { return date.size() == 8 && runtime::allDigits(date); }

// Columns count from 1, so text of start - 1 characters ends just before the column. 20240315 is
// written as 150324, the century dropped; a date that is not eight digits leaves the column blank.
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
  // Exactly one character is accepted, so "YES" is no yes, and an empty value never reaches
  // value[0].
  if (value.size() != 1) return false;
  const char answer = runtime::asciiUpper(value[0]);
  return answer == 'Y' || answer == 'V';
}

// The three digits of STATE, or std::nullopt.
std::optional<std::string_view> stateNumber(const AdifRecord& record) {
  const std::string_view state = runtime::trimBlanks(record.value(AdifField::state));
  // All three digits must be there: "091" is a number, "91" and "OH" are not, and the number is
  // then looked for in NOTES or COMMENT.
  if (state.size() != 3 || !runtime::allDigits(state)) return std::nullopt;
  return state;
}

// A call's own country: where it has a "/", the part before it ("OH" of OH/DL1A, "OH2XX" of
// OH2XX/P), which is how a station abroad signs.
bool isFinnishCall(std::string_view call) {
  call = runtime::trimBlanks(call);
  // Without a "/" find gives npos and the whole call is kept. DL/OH2XX leaves "DL", so it is not
  // Finnish.
  const std::string_view own = call.substr(0, call.find('/'));
  return own.size() >= 2 && runtime::asciiUpper(own[0]) == 'O' &&
         std::string_view("FGHI").find(runtime::asciiUpper(own[1])) != std::string_view::npos;
}

void assignConverted(ContactField& out, std::string_view data) {
  Text converted;
  appendCp437FromAdif(converted, data, contactFieldLength);
  out = converted;
}

// Tries the plain copy first. When that is refused, the conversion starts again from the whole of
// data and its result replaces what out holds.
inline void assignCp437(ContactField& out, std::string_view data) {
  if (!out.assignPrintableAscii(data)) assignConverted(out, data);  // mostly it is
}

// unwrittenFrom stores this function in the contact, so the conversion to code page 437 waits
// until the contact is written. The views in from must still be good then.
void writeContact(Contact& contact, const UnwrittenContact& from) {
  assignCp437(contact.date, from.date);
  assignCp437(contact.time, from.time);
  assignCp437(contact.call, from.call);
  // A known band is written by its table name, whatever the file called it, and writeLogRecord
  // finds the band again by that name. With bandIndex -1 the file's own BAND text stays.
  assignCp437(contact.band, from.bandIndex >= 0
                                ? runtime::bands()[static_cast<std::size_t>(from.bandIndex)].name
                                : runtime::trimBlanks(from.band));
  assignCp437(contact.mode, from.mode);
  assignCp437(contact.submode, from.submode);
  assignCp437(contact.freq, runtime::trimBlanks(from.freq));
  assignCp437(contact.rstSent, from.rstSent);
  assignCp437(contact.rstRcvd, from.rstRcvd);
  contact.confirmedBy = from.confirmedBy;
}

// The value cut or filled with blanks to the column's width, in the column; the columns between
// the last one and this one blank.
void appendColumn(Text& out, RecordField column, std::string_view value) {
  // The columns must be appended from left to right: were out already longer than start - 1, this
  // resize would cut off what stands there. A column at 10 of length 4 takes out to 9 characters,
  // then to 13.
  out.resize(static_cast<std::size_t>(column.start - 1), ' ');
  const auto width = static_cast<std::size_t>(column.length);
  out.append(value.substr(0, width));
  out.resize(static_cast<std::size_t>(column.start - 1) + width, ' ');
}

}  // namespace

// The limit counts characters written, not bytes read: "ÅÄB" with limit 2 reads four bytes and
// appends two.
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
    // From here each turn appends exactly one character, whichever branch it takes, so the limit
    // is lowered once for them all.
    --limit;
    const auto byte = static_cast<std::uint8_t>(data[0]);
    if (byte < 0x80) {
      text.push_back(' ');  // a control byte
      data.remove_prefix(1);
      continue;
    }
    const runtime::Utf8Sequence sequence = runtime::decodeUtf8(data);
    const bool whole = sequence.kind == runtime::Utf8Sequence::Kind::character;
    // A good character that code page 437 lacks, such as "€", gives one "?" for its three bytes.
    const std::optional<std::uint8_t> glyph =
        whole ? runtime::cp437FromUnicode(sequence.character) : std::nullopt;
    text.push_back(glyph ? static_cast<char>(*glyph) : '?');
    // A malformed sequence is one "?" a byte, so no good character after it is lost.
    data.remove_prefix(whole ? sequence.length : 1);
  }
}

Text cp437FromAdif(std::string_view data) {
  Text text;
  // No character takes less than one byte of data, so the result never outgrows this.
  text.reserve(data.size());
  appendCp437FromAdif(text, data);
  return text;
}

Text bandText(std::string_view freq, std::string_view band) {
  const std::optional<std::size_t> index = runtime::bandOf(freq, band);
  return Text(index ? runtime::bands()[*index].label : noBand);
}

// A filled DXCC decides alone: with a foreign entity even an OH call gives false. The call is
// asked only when DXCC is blank.
bool isFinnishContact(const AdifRecord& record) {
  const std::string_view dxcc = runtime::trimBlanks(record.value(AdifField::dxcc));
  if (!dxcc.empty()) {
    // "0224" becomes "224". For a value of zeros only the search gives npos, which substr would
    // throw on; min turns it into the size, and the empty entity matches neither.
    const std::string_view entity = dxcc.substr(std::min(dxcc.find_first_not_of('0'), dxcc.size()));
    return entity == finlandDxcc || entity == alandDxcc;
  }
  return isFinnishCall(record.value(AdifField::call));
}

std::string_view numberFieldView(const AdifRecord& record, bool numberFieldSet, Text& storage,
                                 std::size_t limit) {
  // A named field is final: when the record lacks it the number is empty, with no fall back to
  // STATE, NOTES or COMMENT.
  if (!numberFieldSet) {
    if (const std::optional<std::string_view> state = stateNumber(record)) {
      return state->substr(0, limit);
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
  // Leading blanks go before the limit is applied, so they use up none of it: "  091" with limit 3
  // gives "091".
  while (blanks < data.size() &&
         (static_cast<std::uint8_t>(data[blanks]) == ' ' ||
          runtime::controlByte::isControl(static_cast<std::uint8_t>(data[blanks])))) {
    ++blanks;
  }
  data.remove_prefix(blanks);
  // Printable ASCII stays as it is: mostly the number is a view of the record.
  const std::string_view most = data.substr(0, limit);
  // Only the first limit bytes are tested. When they are all ASCII they are also the first limit
  // characters, and what follows cannot change the result.
  if (allPrintableAscii(most)) return most;
  // What storage held before is lost, so a view of it from an earlier call is no longer good.
  storage.clear();
  appendCp437FromAdif(storage, data, limit);
  return storage;
}

Text numberFieldValue(const AdifRecord& record, bool numberFieldSet, std::size_t limit) {
  Text storage;
  // The view may be of storage, which ends with this function, so the text is copied out of it
  // here.
  return Text(numberFieldView(record, numberFieldSet, storage, limit));
}

void contactFrom(Contact& contact, const AdifRecord& record, std::optional<std::size_t> band) {
  UnwrittenContact from;
  unwrittenFrom(from, record, band ? static_cast<int>(*band) : -1, confirmedWaysOf(record));
  from.writeTo(contact);
}

bool unwrittenFrom(UnwrittenContact& contact, const AdifRecord& record, int band,
                   std::uint8_t confirmedBy) {
  // Date and time are cut here already, so that these views can equal the written fields and the
  // result below tests only the part that is kept. The other fields stay whole until writeContact
  // cuts them.
  contact.date = record.value(AdifField::qsoDate).substr(0, contactFieldLength);
  contact.time = record.value(AdifField::timeOn).substr(0, contactFieldLength);
  contact.call = record.value(AdifField::call);
  contact.band = record.value(AdifField::band);
  contact.mode = record.value(AdifField::mode);
  contact.submode = record.value(AdifField::submode);
  contact.freq = record.value(AdifField::freq);
  contact.rstSent = record.value(AdifField::rstSent);
  contact.rstRcvd = record.value(AdifField::rstRcvd);
  contact.bandIndex = band;
  contact.confirmedBy = confirmedBy;
  contact.write = writeContact;
  return allPrintableAscii(contact.date) && allPrintableAscii(contact.time);
}

std::string_view stationOf(const AdifRecord& record) {
  const std::string_view station = runtime::trimBlanks(record.value(AdifField::stationCallsign));
  return station.empty() ? runtime::trimBlanks(record.value(AdifField::operatorCall)) : station;
}

// The fields go in by rising column, as appendColumn needs.
void writeLogRecord(Text& out, const Contact& contact, std::string_view number) {
  out.clear();
  appendDate(out, contact.date);
  appendColumn(out, logRecord::time, contact.time);
  appendColumn(out, logRecord::call, contact.call);
  appendColumn(out, logRecord::sent, contact.rstSent);
  appendColumn(out, logRecord::received, contact.rstRcvd);
  const std::optional<std::size_t> band = runtime::bandNamed(contact.band);
  appendColumn(out, logRecord::band, band ? runtime::bands()[*band].label : noBand);
  const bool submode = !runtime::trimBlanks(contact.submode).empty();
  // A submode says more than its mode, so it takes the column: MFSK with submode FT4 shows as FT4.
  appendColumn(out, logRecord::mode, submode ? contact.submode : contact.mode);
  out.resize(static_cast<std::size_t>(logRecord::number.start - 1), ' ');
  // The number is neither cut nor padded, so it can run past its column to the end of the record.
  out.append(number);
}

Text logRecordFrom(const AdifRecord& record, std::string_view number) {
  Contact contact;
  contactFrom(contact, record,
              runtime::bandOf(record.value(AdifField::freq), record.value(AdifField::band)));
  Text out;
  writeLogRecord(out, contact, number);
  return out;
}

std::uint8_t confirmedWaysOf(const AdifRecord& record) {
  using runtime::ConfirmedWays;
  std::uint8_t ways = 0;
  if (isYes(record.value(AdifField::qslRcvd))) ways |= ConfirmedWays::qsl;
  if (isYes(record.value(AdifField::lotwQslRcvd))) ways |= ConfirmedWays::lotw;
  if (isYes(record.value(AdifField::eqslQslRcvd))) ways |= ConfirmedWays::eqsl;
  return ways;
}

bool confirmedIn(const AdifRecord& record, std::uint8_t ways) {
  // One shared bit is enough; with ways 0 nothing is confirmed.
  return (confirmedWaysOf(record) & ways) != 0;
}

}  // namespace kunnat::loading
