// SPDX-License-Identifier: GPL-3.0-or-later
// The text form of the report, and the choice among the forms. A contact is shown whole (the full
// call, the ADIF band, the mode or submode), not in the old log's columns that the screens keep.
#include "reports/country_report.hpp"

#include <string>

#include "loading/districts.hpp"
#include "reports/report_cells.hpp"
#include "reports/report_forms.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::reports {

using runtime::fill;
using runtime::GlyphEncoder;
using runtime::N_;
using runtime::tr;
using runtime::trn;

namespace {

constexpr std::size_t nameWidth = 20;

// Pads but never cuts: a text longer than its column stays whole and pushes the rest of the line
// along. It counts bytes, so it must run before the glyph encoder, while each character is still
// one byte of code page 437.
Text padded(Text text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// date, time (hours and minutes), call, band and mode in columns.
Text contactText(const loading::Contact& contact) {
  // Of the time only the first four characters are kept: 123456 shows as 1234. The last column is
  // padded as well, so that what writeWorked puts after it lines up; detail trims it off.
  return padded(isoDate(contact.date), 10) + "  " + padded(cell(contact.time).substr(0, 4), 4) +
         "  " + padded(cell(contact.call), 12) + "  " + padded(cell(contact.band), 6) + "  " +
         padded(modeOf(contact), 8);
}

// The column the contact lines under a municipality start at.
const Text detailIndent(5, ' ');

// Counts for one district, or for the country when the districts' are added up.
struct Totals {
  int municipalities = 0, worked = 0, confirmed = 0;

  void add(const Totals& other) {
    municipalities += other.municipalities;
    worked += other.worked;
    confirmed += other.confirmed;
  }
  // The pattern's first argument is the label's, the rest are the numbers.
  std::string line(const char* pattern, std::initializer_list<std::string_view> label) const {
    // The arguments are views: the label's strings belong to the caller's expression, and numbers
    // below must live until fill has returned.
    std::vector<std::string_view> arguments(label);
    // Worked, all, confirmed: the order the patterns rely on. With one label argument worked is
    // the second argument, with two the third, with none the first.
    const std::string numbers[] = {std::to_string(worked), std::to_string(municipalities),
                                   std::to_string(confirmed)};
    arguments.insert(arguments.end(), std::begin(numbers), std::end(numbers));
    return fill(tr(pattern), arguments);
  }
};

// Writes district by district and sums the totals on the way, so the country's line can only come
// after the last district.
class TextReport {
 public:
  TextReport(const ReportForm& form, const GlyphEncoder& glyphs, const Lines& line)
      : form_(form), glyphs_(glyphs), line_(line) {}

  void write(const loading::CountryLoad& load) {
    Totals country;
    for (const loading::District& district : load.districts) {
      // Compares addresses to find the first district: a blank line goes between districts, not
      // before the first. With no districts the loop does not run, so front() is not reached.
      if (&district != &load.districts.front()) line_("");
      country.add(writeDistrict(district));
    }
    if (form_.countryTotals) {
      line_("");
      // A district whose file is missing is not in the totals: the line says what they cover.
      if (load.districts.size() == loading::districtCount) {
        line_(country.line(N_("Whole country: worked %1$s of %2$s, confirmed %3$s"), {}));
      } else {
        // Two label arguments, so the three counts are the third to the fifth.
        line_(country.line(
            N_("Whole country, %1$s of %2$s districts: worked %3$s of %4$s, confirmed %5$s"),
            {std::to_string(load.districts.size()), std::to_string(loading::districtCount)}));
      }
    }
    if (load.passed.any()) {
      line_("");
      writePassedOver(load.passed, TableForm::none, glyphs_, line_);
    }
  }

 private:
  // Returns the counts of all the district's municipalities, whether or not the form lists them,
  // so a report of the needed ones still has full totals.
  Totals writeDistrict(const loading::District& district) {
    const Text digit(1, district.digit);
    line_(fill(tr("District %s"), {digit}));
    Totals totals;
    forEachMunicipality(district, [&](const Municipality& m) {
      // The two sums below add a condition as 0 or 1. A municipality without a match counts in
      // this first number only.
      ++totals.municipalities;
      totals.worked += m.match != nullptr;
      totals.confirmed += m.match && m.match->confirmed;
      if (shown(m, form_)) writeMunicipality(m);
    });
    // TRANSLATORS: the district's digit, the municipalities worked, all of them, and those
    // confirmed.
    line_(totals.line(N_("District %1$s: worked %2$s of %3$s, confirmed %4$s"), {digit}));
    return totals;
  }

  void writeMunicipality(const Municipality& m) {
    const Text code = cell(fieldOf(m.entry, loading::municipalityEntry::number));
    const Text name = cell(runtime::mid(m.entry, loading::municipalityEntry::nameStart));
    // Padded first, encoded after: in the output encoding a character may take several bytes, and
    // padding by size would then fall short.
    const std::string head = encoded(glyphs_, padded(code, 3) + "  " + padded(name, nameWidth));
    // The match decides first. Only without one does the slot's list of contacts to chase matter,
    // and with neither the municipality stands alone on its line.
    if (m.match) {
      writeWorked(head, *m.match);
    } else if (m.slot && !m.slot->toChase.empty()) {
      writeToChase(head, *m.slot);
    } else {
      // Nothing follows the name here, so it is not padded to its column.
      line_(encoded(glyphs_, Text(runtime::trimBlanks(Text(padded(code, 3) + "  " + name)))));
    }
  }

  // The main line shows the last contact. The confirming and the first one get a line of their own
  // only where they are not shown already. With A first, B confirming and C last, the lines are C,
  // then B, then A; if A confirms, it appears once, as the confirming one.
  void writeWorked(const std::string& head, const loading::LogSlot& slot) {
    const std::string count =
        fill(trn("%s contact", "%s contacts", static_cast<unsigned long>(slot.contacts)),
             {std::to_string(slot.contacts)});
    // The confirming contact is read only when the slot is confirmed, here and in the tests below.
    const std::string status =
        slot.confirmed ? fill(tr("confirmed (%s)"), {waysOf(slot.confirming.confirmedBy)})
                       : std::string(tr("not confirmed"));
    line_(head + "  " + encoded(glyphs_, contactText(slot.last())) + "  " + count + "  " + status);
    const bool confirmedByLast = slot.confirmed && slot.confirming == slot.last();
    if (slot.confirmed && !confirmedByLast) detail(tr("confirmed by:"), slot.confirming);
    if (slot.contacts > 1 && !(slot.first == slot.last()) &&
        !(slot.confirmed && slot.first == slot.confirming)) {
      detail(tr("first:"), slot.first);
    }
  }

  // A municipality worked but not confirmed where only confirmed contacts count.
  void writeToChase(const std::string& head, const loading::LogSlot& slot) {
    line_(head + "  " +
          fill(trn("worked, not confirmed: %s contact", "worked, not confirmed: %s contacts",
                   static_cast<unsigned long>(slot.unconfirmed)),
               {std::to_string(slot.unconfirmed)}));
    // The contacts to ask about are listed only in the report of needed municipalities; otherwise
    // the count has to do.
    if (!form_.needed) return;
    for (const loading::Contact* contact : chaseOrder(slot)) detail("", *contact);
    // Signed, so that a list longer than the count gives a negative number and no line, not a huge
    // unsigned one. With 7 unconfirmed and 5 listed it says 2 earlier.
    const auto more = static_cast<long>(slot.unconfirmed) - static_cast<long>(slot.toChase.size());
    if (more > 0) {
      line_(encoded(glyphs_, detailIndent) +
            fill(trn("and %s earlier", "and %s earlier", static_cast<unsigned long>(more)),
                 {std::to_string(more)}));
    }
  }

  // The label is in the output encoding already and is added as it is, while the contact goes
  // through the glyph encoder. An empty label leaves the indent alone.
  void detail(const std::string& label, const loading::Contact& contact) {
    std::string text = encoded(glyphs_, detailIndent);
    if (!label.empty()) text += label + " ";
    line_(text + encoded(glyphs_, Text(runtime::trimBlanks(contactText(contact)))));
  }

  const ReportForm& form_;
  const GlyphEncoder& glyphs_;
  const Lines& line_;
};

}  // namespace

void writeTextReport(const loading::CountryLoad& load, const ReportForm& form,
                     const GlyphEncoder& glyphs, const Lines& line) {
  TextReport(form, glyphs, line).write(load);
}

// The forms are tried in order of precedence: skipped wins over the grid, and the grid over the
// plain table. The grid reads the table form itself, so byBand with csv gives the grid as CSV.
void writeCountryReport(const loading::CountryLoad& load, const ReportForm& form,
                        const GlyphEncoder& glyphs, const Lines& line) {
  if (form.skipped) {
    writePassedOver(load.passed, form.table, glyphs, line);
  } else if (form.byBand) {
    writeBandGrid(load, form, glyphs, line);
  } else if (form.table != TableForm::none) {
    writeTableReport(load, form, glyphs, line);
  } else {
    writeTextReport(load, form, glyphs, line);
  }
}

}  // namespace kunnat::reports
