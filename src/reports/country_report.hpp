// SPDX-License-Identifier: GPL-3.0-or-later
// The report for the command line (kunnat --report): every municipality of each district loaded,
// with its last matching contact and whether a contact with it is confirmed, and the totals; or
// the same as a tab-separated table. Lines out in the encoding that the glyph encoder writes code
// page 437 in: the log's and the municipality files' text goes through it, the report's words come
// from gettext in the locale's encoding already. Where the lines go is the caller's.
#pragma once

#include <functional>
#include <vector>

#include "loading/country_load.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::reports {

struct ReportForm {
  bool needed = false;  // only the municipalities not worked
  bool tsv = false;     // a header row and a row a municipality, no totals
  bool countryTotals = true;
};

// The header row of the tab-separated form.
inline constexpr const char* reportTsvHeader =
    "district\tcode\tname\tworked\tconfirmed\tdate\ttime\tcall\tband\tmode";

// Gives the report's lines to line, in order, each without its line end.
void writeCountryReport(const std::vector<loading::District>& districts, const ReportForm& form,
                        const runtime::GlyphEncoder& glyphs,
                        const std::function<void(const std::string&)>& line);

}  // namespace kunnat::reports
