// SPDX-License-Identifier: GPL-3.0-or-later
// The report's forms, each written by writeCountryReport as the form asks.
#pragma once

#include <functional>
#include <string>

#include "loading/country_load.hpp"
#include "reports/country_report.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::reports {

using Lines = std::function<void(const std::string&)>;

// Each municipality with its contacts, the totals of each district and of the country.
void writeTextReport(const loading::CountryLoad& load, const ReportForm& form,
                     const runtime::GlyphEncoder& glyphs, const Lines& line);
// A header row, then a row a municipality.
void writeTableReport(const loading::CountryLoad& load, const ReportForm& form,
                      const runtime::GlyphEncoder& glyphs, const Lines& line);
// Municipalities by band: W worked, C confirmed, with the bands' totals; as text or as a table.
void writeBandGrid(const loading::CountryLoad& load, const ReportForm& form,
                   const runtime::GlyphEncoder& glyphs, const Lines& line);
// What the logs passed over; as text (nothing when nothing was) or as a table.
void writePassedOver(const loading::PassedOver& passed, TableForm table,
                     const runtime::GlyphEncoder& glyphs, const Lines& line);

}  // namespace kunnat::reports
