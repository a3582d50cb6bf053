// SPDX-License-Identifier: GPL-3.0-or-later
// What the logs passed over: records that were no contact with Finland or Åland, contacts without
// a number, numbers not in the list (each with how often; a number ADIF marks deleted named so),
// contacts the filters left out.
#include <string>

#include "reports/report_cells.hpp"
#include "reports/report_forms.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::reports {

namespace {

using runtime::fill;
using runtime::tr;

// The numbers the ADIF table marks deleted, with their names (code page 437).
struct Deleted {
  std::size_t number;
  const char* name;
};
constexpr Deleted deleted[] = {{51, "M\x84rket"}};

const char* deletedName(std::size_t number) {
  for (const Deleted& d : deleted) {
    if (d.number == number) return d.name;
  }
  return nullptr;
}

std::string threeDigits(std::size_t number) {
  std::string text = std::to_string(number);
  return std::string(3 - text.size(), '0') + text;
}

void writeText(const loading::PassedOver& passed, const runtime::GlyphEncoder& glyphs,
               const Lines& line) {
  if (!passed.any()) return;
  line(tr("Passed over:"));
  const auto count = [&](const char* pattern, long n) {
    if (n > 0) line("  " + fill(tr(pattern), {std::to_string(n)}));
  };
  count(runtime::N_("records not with Finland or Aland: %s"), passed.notFinnish);
  count(runtime::N_("contacts with Finland or Aland without a municipality number: %s"),
        passed.noNumber);
  count(runtime::N_("contacts the band, mode, period or station filter left out: %s"),
        passed.outsideFilters);
  for (std::size_t number = 0; number < passed.unlisted.size(); ++number) {
    const long n = passed.unlisted[number];
    if (n == 0) continue;
    if (const char* name = deletedName(number)) {
      // TRANSLATORS: a municipality number, its name, and how many contacts had it.
      line("  " + fill(tr("number %1$s (%2$s, deleted): %3$s"),
                       {threeDigits(number), encoded(glyphs, name), std::to_string(n)}));
    } else {
      line("  " + fill(tr("number %1$s, not in the list: %2$s"),
                       {threeDigits(number), std::to_string(n)}));
    }
  }
}

// reason, number, count: reasons are fixed words, as the header is.
void writeTable(const loading::PassedOver& passed, TableForm form, const Lines& line) {
  line(tableRow({"reason", "number", "count"}, form));
  const auto row = [&](const char* reason, const std::string& number, long n) {
    if (n > 0) line(tableRow({reason, number, std::to_string(n)}, form));
  };
  row("not_finnish", "", passed.notFinnish);
  row("no_number", "", passed.noNumber);
  row("outside_filters", "", passed.outsideFilters);
  for (std::size_t number = 0; number < passed.unlisted.size(); ++number) {
    row(deletedName(number) ? "deleted" : "not_listed", threeDigits(number),
        passed.unlisted[number]);
  }
}

}  // namespace

void writePassedOver(const loading::PassedOver& passed, TableForm table,
                     const runtime::GlyphEncoder& glyphs, const Lines& line) {
  if (table == TableForm::none) {
    writeText(passed, glyphs, line);
  } else {
    writeTable(passed, table, line);
  }
}

}  // namespace kunnat::reports
