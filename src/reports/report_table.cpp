// SPDX-License-Identifier: GPL-3.0-or-later
// The report as a table: a header row of fixed names, then a row a municipality. The first ten
// columns are those of the first table this program wrote, so that a script that read it still
// reads it.
#include <string>
#include <vector>

#include "reports/report_cells.hpp"
#include "reports/report_forms.hpp"

namespace kunnat::reports {

namespace {

// Writes the header, then passes each municipality the form shows through one TableRows object,
// which gathers its fields and joins them into a line. The header and the calls to add in row()
// are tied only by position: a column added, moved or dropped in one needs the same change in the
// other.
constexpr const char* header[] = {
    "district",       "code",           "name",           "worked",         "confirmed",
    "date",           "time",           "call",           "band",           "mode",
    "submode",        "freq",           "contacts",       "first_date",     "first_time",
    "first_call",     "confirmed_date", "confirmed_time", "confirmed_call", "confirmed_band",
    "confirmed_mode", "confirmed_by",   "to_chase"};

class TableRows {
 public:
  TableRows(TableForm form, const runtime::GlyphEncoder& glyphs) : form_(form), glyphs_(glyphs) {}

  std::string row(const Municipality& m) {
    fields_.clear();
    // The contact columns go by match, so a slot where no contact counted still gives 0 and empty
    // fields.
    const loading::LogSlot* slot = m.match;
    add(Text(1, m.district.digit));
    add(fieldOf(m.entry, loading::municipalityEntry::number));
    add(runtime::mid(m.entry, loading::municipalityEntry::nameStart));
    add(slot ? "1" : "0");
    add(slot && slot->confirmed ? "1" : "0");
    // Stands in for a contact that is missing, so that a row has the same number of columns
    // whether worked or not.
    const loading::Contact none;
    const loading::Contact& last = slot ? slot->last() : none;
    addContact(last);
    // cell() blanks a tab or line end, which tableField alone would keep.
    add(cell(last.submode));
    add(last.freq);
    add(slot ? std::to_string(slot->contacts) : "0");
    const loading::Contact& first = slot ? slot->first : none;
    add(isoDate(first.date));
    add(first.time);
    add(first.call);
    const bool confirmed = slot && slot->confirmed;
    addContact(confirmed ? slot->confirming : none);
    add(confirmed ? waysOf(slot->confirming.confirmedBy) : "");
    // Asks the slot, not match: a row with worked 0 can still name contacts to chase.
    add(m.slot && !m.slot->confirmed ? toChase(*m.slot) : "");
    return tableRow(fields_, form_);
  }

 private:
  void add(std::string_view text) { fields_.push_back(tableField(glyphs_, text, form_)); }

  void addContact(const loading::Contact& contact) {
    add(isoDate(contact.date));
    add(contact.time);
    add(contact.call);
    add(contact.band);
    add(contact.mode.empty() ? Text() : cell(contact.mode));
  }

  // The contacts to ask a card for, "2024-01-01 OH0RX 20m SSB", separated by "; ".
  static Text toChase(const loading::LogSlot& slot) {
    Text text;
    for (const loading::Contact* contact : chaseOrder(slot)) {
      // Neither a comma nor a tab, so the separator itself never causes the field to be quoted.
      if (!text.empty()) text += "; ";
      text += isoDate(contact->date) + " " + cell(contact->call) + " " + cell(contact->band) + " " +
              modeOf(*contact);
    }
    return text;
  }

  TableForm form_;
  // Held by reference: the encoder must outlive this object.
  const runtime::GlyphEncoder& glyphs_;
  std::vector<std::string> fields_;
};

}  // namespace

void writeTableReport(const loading::CountryLoad& load, const ReportForm& form,
                      const runtime::GlyphEncoder& glyphs, const Lines& line) {
  // The names skip tableField, as they hold no separator, quote or line end.
  line(tableRow({std::begin(header), std::end(header)}, form.table));
  TableRows rows(form.table, glyphs);
  for (const loading::District& district : load.districts) {
    forEachMunicipality(district, [&](const Municipality& m) {
      if (shown(m, form)) line(rows.row(m));
    });
  }
}

}  // namespace kunnat::reports
