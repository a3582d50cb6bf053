// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces every form of the report is made of: a contact's fields as the report writes them,
// a table's fields quoted as spreadsheets read them, the municipalities that are to be shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "loading/country_load.hpp"
#include "reports/country_report.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::reports {

using runtime::Text;

// A field as one cell of the text form: its blanks at either end dropped, a control byte (a tab
// in a name) a blank.
Text cell(std::string_view text);

// Code page 437 text in the glyphs' encoding; the control bytes of a line end and a tab stay
// themselves.
std::string encoded(const runtime::GlyphEncoder& glyphs, std::string_view text);

// A table's field: blanks at either end dropped, and quoted with its quotes doubled where it holds
// the separator, a quote or a line end (as RFC 4180 has it, and spreadsheets read TSV).
std::string tableField(const runtime::GlyphEncoder& glyphs, std::string_view text, TableForm form);
// The fields joined by the form's separator.
std::string tableRow(const std::vector<std::string>& fields, TableForm form);

// YYYYMMDD as YYYY-MM-DD; any other date as it is given.
Text isoDate(std::string_view date);
// The contact's mode as the report names it: the submode where there is one.
Text modeOf(const loading::Contact& contact);
// How a contact is confirmed: "card", "lotw", "eqsl", comma-separated; empty for none.
std::string waysOf(std::uint8_t ways);

// A municipality of a district with its slot (nullptr when no contact counted) and whether the
// report's form shows it.
struct Municipality {
  const loading::District& district;
  const Text& entry;
  const loading::LogSlot* slot;   // the entry's slot, contacts counted or not
  const loading::LogSlot* match;  // the slot when a contact counted
};

// Calls each municipality of the district up to its terminator, in order.
void forEachMunicipality(const loading::District& district,
                         const std::function<void(const Municipality&)>& each);

// Whether the form shows the municipality: every one, or with needed only the not worked.
bool shown(const Municipality& municipality, const ReportForm& form);

}  // namespace kunnat::reports
