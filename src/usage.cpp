// SPDX-License-Identifier: GPL-3.0-or-later
#include "usage.hpp"

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <string_view>

#include "runtime/text/messages.hpp"

namespace kunnat {
namespace {

using runtime::N_;
using runtime::tr;

// The forms of the command, each after "Usage: " or under it.
constexpr std::initializer_list<const char*> forms = {
    "kunnat",
    "kunnat --report [OPTION]... LOG...",
    "kunnat --map FILE [OPTION]... LOG...",
    "kunnat --help | --version",
};

// Rows hold only pointers to string literals, so the tables need no set-up at start. The text is
// put together in table() when the help is asked for.
struct Row {
  // Printed as it stands, never translated. Its width is measured in bytes, so it must stay ASCII
  // for the columns to line up.
  const char* name;
  // N_ only marks it for the catalogue; table() does the translating with tr().
  const char* meaning;  // a msgid
};

constexpr std::initializer_list<Row> programOptions = {
    {"--help", N_("print this help and exit")},
    {"--version", N_("print the version and exit")},
    {"--report LOG...", N_("write a report of the logs to standard output")},
    {"--map FILE", N_("draw the logs on a map into FILE (.svg, .pdf or .png)")},
};

constexpr std::initializer_list<Row> reportOptions = {
    {"--district D", N_("only district D (0 to 9)")},
    {"--needed", N_("only the municipalities not worked, or not confirmed")},
    {"--confirmed[=WAYS]", N_("only confirmed contacts count (WAYS: as KUNNAT_CONFIRMED)")},
    {"--band LIST", N_("only these bands (80m,40m)")},
    {"--mode LIST", N_("only these modes (CW,FT8; cw, phone, digital)")},
    {"--since DAY", N_("only contacts from this day on (YYYY-MM-DD)")},
    {"--until DAY", N_("only contacts up to this day (YYYY-MM-DD)")},
    {"--station LIST", N_("only contacts made by these own calls (ADIF)")},
    {"--tsv", N_("a tab-separated table instead of the report")},
    {"--csv", N_("a comma-separated table (RFC 4180)")},
    {"--by-band", N_("a grid of municipalities by band: W worked, C confirmed")},
    {"--skipped", N_("only what the logs passed over, and why")},
};

constexpr std::initializer_list<Row> mapOptions = {
    {"--district D", N_("only district D, drawn larger")},
    {"--confirmed[=WAYS]", N_("only confirmed contacts count, as for the report")},
    {"--band etc.", N_("the report's filters, as for the report")},
    {"--title TEXT", N_("the map's title (default: the logs' names)")},
    {"--width PX", N_("a PNG's width in pixels (default 1200)")},
};

// The end-to-end test reads two of these rows. If the KUNNAT_PRINTER_TIMEOUT row tells any digit,
// it must state the default and both limits; if the KUNNAT_PRINTER row names a path under /dev/,
// it must be the default device.
constexpr std::initializer_list<Row> settings = {
    {"KUNNAT_PRINTER", N_("the printer: a device or file, queue:NAME or pdf:FILE")},
    {"KUNNAT_PRINTER_FORMAT", N_("what a spooler queue is sent: raw or pdf")},
    {"KUNNAT_PAPER", N_("the paper of a PDF or a queue's job: a4 or letter")},
    {"KUNNAT_PRINTER_TIMEOUT", N_("seconds of no progress before the printer is off line")},
    {"KUNNAT_DRIVE_<letter>", N_("the folder a drive letter in a typed path stands for")},
    {"KUNNAT_ADIF_FIELD", N_("the ADIF field of the number (NAME:all: any record)")},
    {"KUNNAT_CONFIRMED", N_("only confirmed contacts count: qsl, lotw, eqsl or any")},
    {"KUNNAT_BAND", N_("only these bands count: 80m,40m")},
    {"KUNNAT_MODE", N_("only these modes count: CW,SSB, cw, phone, digital")},
    {"KUNNAT_SINCE", N_("only contacts from this day on count: YYYY-MM-DD")},
    {"KUNNAT_UNTIL", N_("only contacts up to this day count: YYYY-MM-DD")},
    {"KUNNAT_STATION", N_("only contacts by these own calls count (ADIF)")},
};

// How many characters the text shows in the locale's encoding (a translated word is not ASCII).
std::size_t characters(std::string_view text) {
  // Zeroed, this is the initial conversion state that mbrlen needs before the first character.
  std::mbstate_t state{};
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const std::size_t length = std::mbrlen(text.data() + at, text.size() - at, &state);
    // mbrlen reports an invalid or a cut-off sequence as (size_t)-1 or -2, both larger than what
    // is left of the text. It gives 0 for a null byte, which would otherwise keep the loop on the
    // same spot for ever.
    if (length == 0 || length > text.size() - at) {
      // After a failed read the state is unspecified or holds half a character, so the next byte
      // must start afresh.
      state = {};
      ++at;  // a byte the locale cannot read counts as one
    } else {
      // A character of several bytes is one turn of the loop: "ä" in UTF-8 moves on by 2 but
      // counts 1.
      at += length;
    }
  }
  return count;
}

std::size_t widestName(std::initializer_list<std::initializer_list<Row>> tables) {
  std::size_t width = 0;
  for (const auto& rows : tables) {
    for (const Row& row : rows) width = std::max(width, std::string_view(row.name).size());
  }
  return width;
}

// A heading, then each row's name in a column of the width and its meaning after it.
std::string table(const char* heading, std::initializer_list<Row> rows, std::size_t width) {
  std::string text = std::string(tr(heading)) + "\n";
  for (const Row& row : rows) {
    std::string line = "  " + std::string(row.name);
    // Two blanks before the name and at least two after it. With the settings' widest name,
    // KUNNAT_PRINTER_TIMEOUT (22), each line is padded to 26. A width smaller than the widest name
    // could make resize cut names short.
    line.resize(2 + width + 2, ' ');
    text += line + tr(row.meaning) + "\n";
  }
  return text;
}

}  // namespace

std::string usageText() {
  const std::string head = tr("Usage:");
  // Counted in characters, as a translated head may have more bytes than columns. "Usage:" gives 6
  // + 1 = 7 blanks.
  const std::string indent(characters(head) + 1, ' ');
  std::string text;
  // The text is empty only for the first form, so the head comes once and the other forms get the
  // indent.
  for (const char* form : forms) text += (text.empty() ? head + " " : indent) + form + "\n";
  return text;
}

std::string helpText() {
  // One width for the three option tables keeps their meanings in the same column; the settings,
  // with longer names, get their own.
  const std::size_t optionWidth = widestName({programOptions, reportOptions, mapOptions});
  return usageText() +
         tr("Shows which municipalities of a call district have been worked, from a contact\n"
            "log: full screen, or as a report on standard output.\n") +
         "\n" + table(N_("Options:"), programOptions, optionWidth) + "\n" +
         table(N_("Report options:"), reportOptions, optionWidth) + "\n" +
         table(N_("Map options:"), mapOptions, optionWidth) + "\n" +
         table(N_("Settings:"), settings, widestName({settings})) + "\n" +
         tr("More in the manual: man kunnat\n");
}

}  // namespace kunnat
