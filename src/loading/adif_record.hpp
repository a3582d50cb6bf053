// SPDX-License-Identifier: GPL-3.0-or-later
// What an ADIF record becomes in the old log's fixed columns (log_record.hpp), so that the reports
// show and match it like any other record; its municipality number field runs on to its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "loading/adif_reader.hpp"
#include "loading/log_table.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::loading {

using runtime::Text;

// ADIF data (UTF-8) as code page 437: a character code page 437 has becomes that byte, any other
// character and every malformed byte "?", a control byte a blank. Appends at most limit
// characters to out, the first of them only.
void appendCp437FromAdif(Text& out, std::string_view data, std::size_t limit = Text::npos);
Text cp437FromAdif(std::string_view data);

// The band in MHz as the old logs wrote it, right-aligned in three characters ("3.5", "  7",
// "144", "1G2"), from FREQ (MHz) when it falls in a band, else from BAND ("20m"); blanks when
// neither says.
Text bandText(std::string_view freq, std::string_view band);

// Whether the record is a contact with Finland or Åland, whose municipality numbers the log
// holds: DXCC 224 or 5, or with no DXCC a call whose own part (before a "/") begins OF, OG, OH or
// OI (OJ0 is Market Reef, an entity of its own).
bool isFinnishContact(const AdifRecord& record);

// The municipality number field, by the first rule that applies: the named field when
// numberFieldSet; STATE when it is three digits; else NOTES, or COMMENT where NOTES is missing or
// blank. Leading blanks dropped; its first limit characters only. Whether the record is a contact
// with Finland or Åland is the caller's to ask first.
Text numberFieldValue(const AdifRecord& record, bool numberFieldSet,
                      std::size_t limit = Text::npos);
// The same as a view: of the record where its data is printable ASCII, else of storage. Good as
// long as both are.
std::string_view numberFieldView(const AdifRecord& record, bool numberFieldSet, Text& storage,
                                 std::size_t limit = Text::npos);

// The whole contact, each field cut to a few dozen characters, on the band (its index in
// runtime::bands(), as runtime::bandOf gives it); written over contact.
void contactFrom(Contact& contact, const AdifRecord& record, std::optional<std::size_t> band);
// The same contact unwritten, its views those of the record, confirmedBy as confirmedWaysOf
// gives it. False where its date or time is not the same in the Contact (not printable ASCII):
// then only writing it gives its time.
bool unwrittenFrom(UnwrittenContact& contact, const AdifRecord& record, int band,
                   std::uint8_t confirmedBy);

// The own station: STATION_CALLSIGN, else OPERATOR; empty where neither is given.
std::string_view stationOf(const AdifRecord& record);

// The contact in the old layout, number in its number field and past it, written over out.
void writeLogRecord(Text& out, const Contact& contact, std::string_view number);
Text logRecordFrom(const AdifRecord& record, std::string_view number);

// True when the record is confirmed in one of the ways (ConfirmedWays bits): its QSL_RCVD,
// LOTW_QSL_RCVD or EQSL_QSL_RCVD is Y (yes) or V (verified), in either letter case.
bool confirmedIn(const AdifRecord& record, std::uint8_t ways);
// The ways (ConfirmedWays bits) the record is confirmed in.
std::uint8_t confirmedWaysOf(const AdifRecord& record);

}  // namespace kunnat::loading
