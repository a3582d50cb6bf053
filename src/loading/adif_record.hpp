// SPDX-License-Identifier: GPL-3.0-or-later
// What an ADIF record becomes in the old log's fixed columns (log_record.hpp), so that the reports
// show and match it like any other record; its municipality number field runs on to its end.
#pragma once

#include <cstdint>
#include <string_view>

#include "loading/adif_reader.hpp"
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

// The value of the field that holds the municipality number, by the first rule that applies: the
// named field when numberFieldSet; STATE when it is three digits and the record a contact with
// Finland or Åland (DXCC 224 or 5, or with no DXCC a call that begins OF, OG, OH or OI); else
// NOTES, or COMMENT where NOTES is missing or blank. Leading blanks dropped; its first limit
// characters only.
Text numberFieldValue(const AdifRecord& record, bool numberFieldSet,
                      std::size_t limit = Text::npos);

// The whole record in the old layout, number (from numberFieldValue) in its number field and past
// it, written over out.
void writeLogRecord(Text& out, const AdifRecord& record, std::string_view number);
Text logRecordFrom(const AdifRecord& record, std::string_view number);

// The first two digits of the year of QSO_DATE ("19", "20"); empty when the date is not one.
std::string_view centuryOf(const AdifRecord& record);

// True when the record is confirmed in one of the ways (ConfirmedWays bits): its QSL_RCVD,
// LOTW_QSL_RCVD or EQSL_QSL_RCVD is Y (yes) or V (verified), in either letter case.
bool confirmedIn(const AdifRecord& record, std::uint8_t ways);

}  // namespace kunnat::loading
