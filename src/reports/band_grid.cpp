// SPDX-License-Identifier: GPL-3.0-or-later
// Municipalities by band, as today's logging programs show an award: W worked, C confirmed, blank
// neither; a column for each band some contact was on, in the band table's order.
#include <algorithm>
#include <string>
#include <vector>

#include "reports/report_cells.hpp"
#include "reports/report_forms.hpp"
#include "runtime/contacts/bands.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::reports {

namespace {

constexpr std::size_t nameWidth = 24;

// Joins the band bits of every municipality's slot, then lists the set bits as indexes into the
// band table, in rising order. Bits 0b1010 give {1, 3}. With no contact at all the list is empty,
// and the grid has no band columns.
std::vector<std::size_t> bandsWorked(const loading::CountryLoad& load) {
  std::uint64_t bits = 0;
  for (const loading::District& district : load.districts) {
    forEachMunicipality(district, [&](const Municipality& m) {
      if (m.slot) bits |= m.slot->bandsWorked;
    });
  }
  std::vector<std::size_t> bands;
  for (std::size_t band = 0; band < runtime::bands().size(); ++band) {
    // The shift binds tighter than the mask, so this tests bit number band. It needs a band table
    // of at most 64 entries, the width of bits.
    if (bits >> band & 1u) bands.push_back(band);
  }
  return bands;
}

// The characters the text shows, counting a UTF-8 sequence as one.
std::size_t shownWidth(std::string_view text) {
  // In UTF-8 the bytes after the first of a sequence have the form 10xxxxxx. Leaving those out
  // counts an o with diaeresis (C3 B6) as one.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  }));
}

// Confirmed is tested first, so a band that is both worked and confirmed shows C. The result is a
// string literal, which a view may keep.
const char* mark(const loading::LogSlot* slot, std::size_t band) {
  if (!slot) return "";
  if (slot->bandsConfirmed >> band & 1u) return "C";
  return slot->bandsWorked >> band & 1u ? "W" : "";
}

class BandGrid {
 public:
  // The bands are found once, over all districts, so that every district's rows have the same
  // columns. A text column is one wider than the longest band name: a longest name of four
  // characters gives 5.
  BandGrid(const loading::CountryLoad& load, const ReportForm& form,
           const runtime::GlyphEncoder& glyphs, const Lines& line)
      : form_(form), glyphs_(glyphs), line_(line), bands_(bandsWorked(load)) {
    for (const std::size_t band : bands_) {
      width_ = std::max(width_, runtime::bands()[band].name.size() + 1);
    }
  }

  void write(const loading::CountryLoad& load) {
    if (form_.table != TableForm::none) writeHeader();
    for (const loading::District& district : load.districts) writeDistrict(district);
  }

 private:
  // The three leading fields and the order of bands_ must match the rows that writeMunicipality
  // and writeTotals build.
  void writeHeader() {
    std::vector<std::string> fields = {"district", "code", "name"};
    for (const std::size_t band : bands_) fields.emplace_back(runtime::bands()[band].name);
    line_(tableRow(fields, form_.table));
  }

  void writeDistrict(const loading::District& district) {
    const Text digit(1, district.digit);
    // Counters parallel to bands_: index i is the column, not the band's number in the table.
    std::vector<int> worked(bands_.size()), confirmed(bands_.size());
    if (form_.table == TableForm::none) {
      std::vector<std::string> heads;
      for (const std::size_t band : bands_) heads.emplace_back(runtime::bands()[band].name);
      line_(textRow(runtime::fill(runtime::tr("District %s"), {digit}), heads));
    }
    forEachMunicipality(district, [&](const Municipality& m) {
      for (std::size_t i = 0; i < bands_.size(); ++i) {
        const std::string_view cellMark = mark(m.slot, bands_[i]);
        // A C counts as worked too: the marks W, C and blank in one column add up to worked 2,
        // confirmed 1.
        worked[i] += !cellMark.empty();
        confirmed[i] += cellMark == "C";
      }
      // The filter comes after the counting, so the totals include the municipalities that are not
      // listed.
      if (shown(m, form_)) writeMunicipality(m);
    });
    writeTotals(digit, runtime::tr("worked"), worked);
    writeTotals(digit, runtime::tr("confirmed"), confirmed);
  }

  void writeMunicipality(const Municipality& m) {
    const Text code = cell(fieldOf(m.entry, loading::municipalityEntry::number));
    const Text name = cell(runtime::mid(m.entry, loading::municipalityEntry::nameStart));
    std::vector<std::string> marks;
    for (const std::size_t band : bands_) marks.emplace_back(mark(m.slot, band));
    if (form_.table == TableForm::none) {
      line_(textRow(encoded(glyphs_, code + "  " + name), marks));
      return;
    }
    std::vector<std::string> fields = {Text(1, m.district.digit),
                                       tableField(glyphs_, code, form_.table),
                                       tableField(glyphs_, name, form_.table)};
    // The marks need no tableField: they are W, C or empty.
    fields.insert(fields.end(), marks.begin(), marks.end());
    line_(tableRow(fields, form_.table));
  }

  void writeTotals(const Text& digit, const std::string& label, const std::vector<int>& counts) {
    std::vector<std::string> fields;
    // The three extra places are for the fields put in front below, in the table form.
    fields.reserve(counts.size() + 3);
    for (const int count : counts) fields.push_back(std::to_string(count));
    if (form_.table == TableForm::none) {
      line_(textRow(label, fields));
      return;
    }
    fields.insert(fields.begin(), {digit, "", tableField(glyphs_, label, form_.table)});
    line_(tableRow(fields, form_.table));
  }

  // The head in its column, then each cell in a column of the bands' width.
  std::string textRow(const std::string& head, const std::vector<std::string>& cells) const {
    std::string row = head;
    const std::size_t width = shownWidth(head);
    // Padding goes by shown characters, not bytes, or a name with accented letters would shift its
    // marks. A head of 24 characters or more is kept whole and moves its own row to the right.
    if (width < nameWidth) row.append(nameWidth - width, ' ');
    for (const std::string& text : cells) {
      std::string column = text;
      // With a width of 5, W becomes W and four blanks, after the one blank that parts the
      // columns.
      column.resize(width_, ' ');
      row += " " + column;
    }
    return std::string(runtime::trimBlanks(row));
  }

  const ReportForm& form_;
  const runtime::GlyphEncoder& glyphs_;
  const Lines& line_;
  // Indexes into the band table, one for each column.
  std::vector<std::size_t> bands_;
  std::size_t width_ = 2;
};

}  // namespace

void writeBandGrid(const loading::CountryLoad& load, const ReportForm& form,
                   const runtime::GlyphEncoder& glyphs, const Lines& line) {
  BandGrid(load, form, glyphs, line).write(load);
}

}  // namespace kunnat::reports
