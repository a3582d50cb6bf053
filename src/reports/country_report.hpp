// SPDX-License-Identifier: GPL-3.0-or-later
// The report for the command line (kunnat --report): every municipality of each district loaded,
// with what its contacts add up to (how many, the last, the first, the confirming one and how),
// the totals and what the logs passed over; or the same as a table (TSV, CSV); or a grid of
// municipalities by band. Lines out in the encoding that the glyph encoder writes code page 437
// in: the log's and the municipality files' text goes through it, the report's words come from
// gettext in the locale's encoding already. Where the lines go is the caller's.
#pragma once

#include <functional>
#include <string>

#include "loading/country_load.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::reports {

enum class TableForm { none, tsv, csv };

struct ReportForm {
  // Only the municipalities not worked, or not confirmed where only confirmed contacts count.
  bool needed = false;
  TableForm table = TableForm::none;  // a header row and a row a municipality, no totals
  bool byBand = false;                // a municipality by band grid
  bool skipped = false;               // only what the logs passed over
  bool countryTotals = true;
  // Only confirmed contacts count: the worked but unconfirmed municipalities are shown with the
  // contacts to ask a card for.
  bool confirmedOnly = false;
};

// Gives the report's lines to line, in order, each without its line end.
void writeCountryReport(const loading::CountryLoad& load, const ReportForm& form,
                        const runtime::GlyphEncoder& glyphs,
                        const std::function<void(const std::string&)>& line);

}  // namespace kunnat::reports
