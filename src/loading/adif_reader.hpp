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

#include "runtime/files/text_file.hpp"

namespace kunnat::loading {

// True when the bytes are an ADIF log: after an optional UTF-8 byte-order mark and blanks the
// first character is "<", or "<EOH>" (any letter case) comes before the first "<EOR>". Reads the
// source until it can tell, at most to its end; a refused read ends the look with false.
bool isAdifLog(runtime::ByteSource& source);

// The fields the reader keeps, as the file gave their data (bytes; loggers write UTF-8). Each has
// its ADIF name in the reader's one table of names, but number, which the setting names.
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
  stationCallsign,
  operatorCall,  // OPERATOR
  number,        // the field that KUNNAT_ADIF_FIELD names, when it is set
};
constexpr std::size_t adifFieldCount = static_cast<std::size_t>(AdifField::number) + 1;

// One record's fields, each a view of its data; a field the record does not hold is empty. The
// views are good until the piece the record ended in has been read (the reader's pieceRead).
struct AdifRecord {
  std::array<std::string_view, adifFieldCount> values{};

  std::string_view value(AdifField field) const { return values[static_cast<std::size_t>(field)]; }
};

// No value is kept longer than this; the rest of a longer field is skipped unread.
constexpr std::size_t adifValueLimit = 64 * 1024;

// Reads an ADIF file handed over in pieces of any size: the same bytes give the same records
// however they are cut. A header ends at "<EOH>" (only before the first "<EOR>"); a record ends at
// "<EOR>", and only a record so ended is handed on; a field is "<NAME:LENGTH>" or
// "<NAME:LENGTH:TYPE>" and exactly LENGTH bytes of data; names are matched in any letter case and
// anything between fields is ignored. A tag cut short by another "<", a length that is no number,
// and a field whose data the file ends inside are skipped.
//
// A value is a view of the piece it came in, copied only when its record goes on past the piece.
class AdifReader {
 public:
  using RecordSink = std::function<void(const AdifRecord&)>;
  using PieceRead = std::function<void()>;

  // numberField names the field that carries the municipality number; empty when none is named
  // (then adif_record's numberFieldValue takes it from STATE, NOTES or COMMENT). pieceRead, when
  // given, is called as each feed ends, while the views of the records it handed on are good.
  AdifReader(RecordSink sink, std::string_view numberField, PieceRead pieceRead = {});

  void feed(std::string_view bytes);
  // count bytes that all read as NUL (a hole of a sparse file), told rather than handed over.
  void feedNuls(std::uint64_t count);
  // The end of the file. True when a record was begun (it holds a field) and not ended by
  // "<EOR>": it is not handed on.
  bool finish();

  // An "<EOH>" came before any "<EOR>", so what came before it was a header.
  bool headerEnded() const { return headerEnded_; }
  // An "<EOR>" has come.
  bool recordEnded() const { return recordEnded_; }

  // The first bytes of a tag as the words a copy of them makes.
  using Words = std::array<std::uint64_t, 3>;

 private:
  enum class State : std::uint8_t { between, tag, data };
  // Where a field's data goes: up to two fields, or none (-1).
  using Targets = std::array<std::int8_t, 2>;
  // A field's name as a record before had it at the same place, with the ":" after it.
  struct SeenName {
    Words words{};
    Words mask{};                // the name's and the ":"'s bytes in the words
    std::size_t nameLength = 0;  // 0: none seen
    Targets targets{-1, -1};
  };

  // Field after field from at, each whole in the piece: what runs on past it is left in tag_ or
  // value_, for continueTag and readData with the next piece.
  void readFields(std::string_view bytes, std::size_t at);
  // Where the name of the tag text begins with ends, when it is the name the record before had at
  // this place (seen_[position_] then holds its targets); else npos.
  std::size_t seenNameEnd(std::string_view text) const;
  // The name of the tag text begins with, and its targets, as the name at this place.
  void see(std::string_view text, std::size_t nameLength, Targets targets);
  // A tag begun in an earlier piece, from the start of bytes; gives where the reading goes on.
  std::size_t continueTag(std::string_view bytes);
  // A tag without a length: "<EOR>", "<EOH>", or one that means nothing.
  void endTag(std::string_view name);
  Targets targetsOf(std::string_view name) const;
  // A field's data to come, in the next pieces.
  void beginData(Targets targets, std::uint64_t length);
  // The current field's data from at; gives where the reading goes on.
  std::size_t readData(std::string_view bytes, std::size_t at);
  // The field's data, whole in the piece, as the value of its targets.
  void setValues(Targets targets, std::string_view data);
  // The current field's data gathered in value_ as the value of its targets, kept in owned_.
  void keepValue();
  void endRecord();
  // The values that view the piece now ending, copied into the reader's own storage.
  void keepViews();

  RecordSink sink_;
  PieceRead pieceRead_;
  std::string numberField_;
  State state_ = State::between;
  std::string tag_;              // a tag begun in an earlier piece, without its "<"
  Targets targets_{-1, -1};      // of the current field
  std::uint64_t remaining_ = 0;  // data bytes of the current field still to come
  std::string value_;            // the current field's data so far, when it spans pieces
  bool valueBegun_ = false;      // some of the current field's data came in an earlier piece
  AdifRecord record_;
  // Loggers write every record with the same fields in the same order: a tag's name is first
  // compared with the name the record before had at its place, which spares it the scan for its
  // end and the lookup. The compare is of three 8-byte words, the bytes past the name and its ":"
  // masked out: compared as a text instead (starts_with), the parse of bench_adif_log's 27 MB log
  // took 23 ms where it takes 19, and the load missed its aim.
  std::array<SeenName, 32> seen_{};
  std::size_t position_ = 0;                       // of the current field in its record
  std::array<std::string, adifFieldCount> owned_;  // the values that outlived their piece
  bool recordHasFields_ = false;
  bool headerEnded_ = false;
  bool recordEnded_ = false;
};

// Feeds the whole source to a reader, holes passed over, and finishes it: true when the last
// record has no "<EOR>". A refused read ends the file there.
bool readAdifLog(runtime::ByteSource& source, AdifReader& reader);

}  // namespace kunnat::loading
