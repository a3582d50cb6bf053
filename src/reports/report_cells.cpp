// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_cells.hpp"

#include "reports/match.hpp"
#include "runtime/confirmed_ways.hpp"
#include "runtime/text/control_bytes.hpp"

namespace kunnat::reports {

// Cleans contact fields for the reports, builds table rows from them and walks a district's
// municipalities for the writers. tableField trims, quotes and encodes a value in one go, so
// tableRow joins its results untouched. isoDate, modeOf and cell give text that is not yet
// encoded: it still has to pass through tableField or encoded.
Text cell(std::string_view text) {
  Text out(runtime::trimBlanks(text));
  for (char& c : out) {
    if (runtime::controlByte::isControl(static_cast<std::uint8_t>(c))) c = ' ';
  }
  // A control byte at either end has become a blank by now, so the ends are trimmed a second time.
  return Text(runtime::trimBlanks(out));
}

std::string encoded(const runtime::GlyphEncoder& glyphs, std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const bool kept = c == '\t' || c == '\n' || c == '\r';
    out += kept ? std::string_view(&c, 1) : glyphs.bytes(static_cast<std::uint8_t>(c));
  }
  return out;
}

std::string tableField(const runtime::GlyphEncoder& glyphs, std::string_view text, TableForm form) {
  text = runtime::trimBlanks(text);
  const char separator = form == TableForm::csv ? ',' : '\t';
  Text field;
  bool quoted = false;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // The other form's separator quotes nothing: a tab in csv stays a tab, unquoted.
    quoted = quoted || c == separator || c == '"' || c == '\n' || c == '\r';
    if (c == '"') field += '"';
    // Any other control byte is a blank, as in the text form.
    const bool control =
        runtime::controlByte::isControl(byte) && c != '\t' && c != '\n' && c != '\r';
    field += control ? ' ' : c;
  }
  // The outer quotes go on after encoding; in csv a"b,c becomes "a""b,c".
  return quoted ? "\"" + encoded(glyphs, field) + "\"" : encoded(glyphs, field);
}

std::string tableRow(const std::vector<std::string>& fields, TableForm form) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += form == TableForm::csv ? ',' : '\t';
    row += fields[i];
  }
  return row;
}

Text isoDate(std::string_view date) {
  // Only length and digits are tested, not the calendar: 20241399 gives 2024-13-99.
  if (date.size() != 8 || !runtime::allDigits(date)) return cell(date);
  return Text(date.substr(0, 4)) + "-" + Text(date.substr(4, 2)) + "-" + Text(date.substr(6, 2));
}

Text modeOf(const loading::Contact& contact) {
  const Text submode = cell(contact.submode);
  return submode.empty() ? cell(contact.mode) : submode;
}

std::string waysOf(std::uint8_t ways) {
  std::string text;
  const auto add = [&](std::uint8_t way, const char* word) {
    // Each way is one bit: 5 is qsl (1) with eqsl (4) and gives "card, eqsl".
    if (!(ways & way)) return;
    if (!text.empty()) text += ", ";
    text += word;
  };
  add(runtime::ConfirmedWays::qsl, "card");
  add(runtime::ConfirmedWays::lotw, "lotw");
  add(runtime::ConfirmedWays::eqsl, "eqsl");
  return text;
}

void forEachMunicipality(const loading::District& district,
                         const std::function<void(const Municipality&)>& each) {
  for (const Text& entry : district.municipalities) {
    if (entry == loading::terminator) break;
    const loading::LogSlot* slot = district.log.slotFor(loading::entryNumber(entry));
    // Municipality refers to the district and entry without copying them, so a callback must not
    // keep it longer than they live.
    each({district, entry, slot, matchOf(district.log, entry)});
  }
}

bool shown(const Municipality& municipality, const ReportForm& form) {
  return !form.needed || municipality.match == nullptr;
}

}  // namespace kunnat::reports
