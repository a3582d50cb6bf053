// SPDX-License-Identifier: GPL-3.0-or-later
// ADIF logs (the .adi exchange form of today's logging programs): how such a file is told from an
// old fixed-column log by its content, and the reader that cuts it into records. Bytes in, fields
// out; what a record becomes in the old layout is adif_record's business. It never fails: what it
// cannot read it skips.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/text_file.hpp"

namespace kunnat::loading {

// True when the bytes are an ADIF log: after an optional UTF-8 byte-order mark and blanks the
// first character is "<", or "<EOH>" (any letter case) comes before the first "<EOR>". Reads the
// source until it can tell, at most to its end; a refused read ends the look with false.
bool isAdifLog(runtime::ByteSource& source);

// The fields a record of the old layout is made of, and those that tell it confirmed, as the file
// gave their data (bytes; loggers write UTF-8).
enum class AdifField : std::uint8_t {
  qsoDate,
  timeOn,
  call,
  rstSent,
  rstRcvd,
  freq,
  band,
  mode,
  submode,
  notes,
  comment,
  dxcc,
  state,
  qslRcvd,      // QSL_RCVD: a card received
  lotwQslRcvd,  // LOTW_QSL_RCVD
  eqslQslRcvd,  // EQSL_QSL_RCVD
  number,       // the field that KUNNAT_ADIF_FIELD names, when it is set
};
constexpr std::size_t adifFieldCount = static_cast<std::size_t>(AdifField::number) + 1;

// A field the record does not hold is empty. The values are held apart, so that two records
// swap them at the cost of a pointer.
struct AdifRecord {
  std::vector<std::string> values = std::vector<std::string>(adifFieldCount);

  const std::string& value(AdifField field) const {
    return values[static_cast<std::size_t>(field)];
  }
};

// No value is kept longer than this; the rest of a longer field is skipped unread.
constexpr std::size_t adifValueLimit = 64 * 1024;

// Reads an ADIF file handed over in pieces of any size: the same bytes give the same records
// however they are cut. A header ends at "<EOH>" (only before the first "<EOR>"); a record ends at
// "<EOR>"; a field is "<NAME:LENGTH>" or "<NAME:LENGTH:TYPE>" and exactly LENGTH bytes of data;
// names are matched in any letter case and anything between fields is ignored. A tag cut short by
// another "<", a length that is no number, and a field whose data the file ends inside are skipped.
class AdifReader {
 public:
  // The sink may take the record's values (swap them for others); they are cleared afterwards.
  using RecordSink = std::function<void(AdifRecord&)>;

  // numberField names the field that carries the municipality number; empty for the default,
  // which the caller takes from NOTES or COMMENT.
  AdifReader(RecordSink sink, std::string_view numberField);

  void feed(std::string_view bytes);
  // The end of the file: a last record without "<EOR>" still counts when it holds a field.
  void finish();

 private:
  enum class State : std::uint8_t { between, tag, data };

  // Each reads from the start of bytes and gives how many it took.
  std::size_t readBetween(std::string_view bytes);
  std::size_t readTag(std::string_view bytes);
  std::size_t readData(std::string_view bytes);
  // A whole tag, without its "<" and ">".
  void endTag(std::string_view tag);
  void endRecord();
  // Where a field of this name goes: up to two slots, or none.
  void route(std::string_view name);
  void keep(std::string_view value);

  RecordSink sink_;
  std::string numberField_;
  State state_ = State::between;
  std::string tag_;              // the tag read so far, without its "<"
  std::string value_;            // the current field's data, as far as it is kept
  std::uint64_t remaining_ = 0;  // data bytes of the current field still to come
  bool dataBegun_ = false;       // some of the current field's data came in an earlier piece
  std::array<int, 2> targets_{-1, -1};
  AdifRecord record_;
  bool recordHasFields_ = false;
  bool recordSeen_ = false;  // an "<EOR>" has been met, so "<EOH>" no longer ends a header
};

// Feeds the whole source to a reader and finishes it. A refused read ends the file there.
void readAdifLog(runtime::ByteSource& source, AdifReader& reader);

}  // namespace kunnat::loading
