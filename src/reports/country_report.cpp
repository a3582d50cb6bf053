// SPDX-License-Identifier: GPL-3.0-or-later
// The contact's fields come from the record's columns as the screens read them, so the report
// shows what the listing and the sheet show.
#include "reports/country_report.hpp"

#include <algorithm>
#include <string>

#include "loading/districts.hpp"
#include "reports/match.hpp"
#include "runtime/text/control_bytes.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::reports {

using loading::fieldOf;
using runtime::fill;
using runtime::GlyphEncoder;
using runtime::N_;
using runtime::Text;
using runtime::tr;
namespace logRecord = loading::logRecord;

namespace {

constexpr std::size_t nameWidth = 20;

// A field as one cell: its blanks at either end dropped, a control byte (a tab in a name) a blank.
Text cell(std::string_view text) {
  Text out(runtime::trimBlanks(text));
  for (char& c : out) {
    if (runtime::controlByte::isControl(static_cast<std::uint8_t>(c))) c = ' ';
  }
  return Text(runtime::trimBlanks(out));
}

Text padded(Text text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The stored date DDMMYY as YYYY-MM-DD: the century from the ADIF date where the log gave one,
// else the old logs' own (from 50 on the 1900s). Any other date as it is stored.
Text isoDate(const loading::LogSlot& slot) {
  const Text date = fieldOf(slot.record, logRecord::date);
  if (date.size() != 6 || !runtime::allDigits(date)) return cell(date);
  const Text year = date.substr(4, 2);
  const Text century = !slot.century.empty() ? slot.century : (year >= "50" ? "19" : "20");
  return century + year + "-" + date.substr(2, 2) + "-" + date.substr(0, 2);
}

// The report's own tabs separate cells; every other byte is a glyph of code page 437.
std::string encoded(const GlyphEncoder& glyphs, std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c == '\t' ? std::string_view("\t") : glyphs.bytes(static_cast<std::uint8_t>(c));
  }
  return out;
}

struct Totals {
  int municipalities = 0, worked = 0, confirmed = 0;

  // The pattern's first argument is the label's, the rest are the numbers.
  std::string line(const char* pattern, std::initializer_list<std::string_view> label) const {
    std::vector<std::string_view> arguments(label);
    const std::string numbers[] = {std::to_string(worked), std::to_string(municipalities),
                                   std::to_string(confirmed)};
    arguments.insert(arguments.end(), std::begin(numbers), std::end(numbers));
    return fill(tr(pattern), arguments);
  }
};

}  // namespace

void writeCountryReport(const std::vector<loading::District>& districts, const ReportForm& form,
                        const GlyphEncoder& glyphs,
                        const std::function<void(const std::string&)>& line) {
  if (form.tsv) line(reportTsvHeader);
  Totals country;
  bool first = true;
  for (const loading::District& district : districts) {
    const Text digit(1, district.digit);
    if (!form.tsv) {
      if (!first) line("");
      line(fill(tr("District %s"), {digit}));
    }
    first = false;
    Totals totals;
    for (const Text& entry : district.municipalities) {
      if (entry == loading::terminator) break;
      const loading::LogSlot* slot = matchOf(district.log, entry);
      ++totals.municipalities;
      totals.worked += slot != nullptr;
      totals.confirmed += slot && slot->confirmed;
      if (form.needed && slot) continue;
      const Text code = cell(fieldOf(entry, loading::municipalityEntry::number));
      const Text name = cell(runtime::mid(entry, loading::municipalityEntry::nameStart));
      if (form.tsv) {
        Text row = digit + "\t" + code + "\t" + name + "\t" + (slot ? "1" : "0") + "\t" +
                   (slot && slot->confirmed ? "1" : "0");
        if (slot) {
          const Text& r = slot->record;
          row += "\t" + isoDate(*slot) + "\t" + cell(fieldOf(r, logRecord::time)) + "\t" +
                 cell(fieldOf(r, logRecord::call)) + "\t" + cell(fieldOf(r, logRecord::band)) +
                 "\t" + cell(fieldOf(r, logRecord::mode));
        } else {
          row += "\t\t\t\t\t";
        }
        line(encoded(glyphs, row));
        continue;
      }
      std::string text = padded(code, loading::municipalityEntry::number.length) + "  " +
                         (slot ? padded(name, nameWidth) : name);
      if (slot) {
        const Text& r = slot->record;
        text += "  " + loading::dottedDate(r) + "  " +
                padded(cell(fieldOf(r, logRecord::time)), logRecord::time.length) + "  " +
                padded(cell(fieldOf(r, logRecord::call)), logRecord::call.length) + "  " +
                padded(fieldOf(r, logRecord::band), logRecord::band.length) + "  " +
                padded(cell(fieldOf(r, logRecord::mode)), logRecord::mode.length) + "  ";
        line(encoded(glyphs, text) + (slot->confirmed ? tr("confirmed") : tr("not confirmed")));
      } else {
        line(encoded(glyphs, text));
      }
    }
    if (!form.tsv) {
      // TRANSLATORS: the district's digit, the municipalities worked, all of them, and those
      // confirmed.
      line(totals.line(N_("District %1$s: worked %2$s of %3$s, confirmed %4$s"), {digit}));
    }
    country.municipalities += totals.municipalities;
    country.worked += totals.worked;
    country.confirmed += totals.confirmed;
  }
  if (!form.tsv && form.countryTotals) {
    line("");
    // A district whose file is missing is not in the totals: the line says what they cover.
    if (districts.size() == loading::districtCount) {
      line(country.line(N_("Whole country: worked %1$s of %2$s, confirmed %3$s"), {}));
    } else {
      line(country.line(
          N_("Whole country, %1$s of %2$s districts: worked %3$s of %4$s, confirmed %5$s"),
          {std::to_string(districts.size()), std::to_string(loading::districtCount)}));
    }
  }
}

}  // namespace kunnat::reports
