// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "loading/country_load.hpp"
#include "loading/districts.hpp"
#include "platform/files/host_path.hpp"
#include "platform/tty/locale_encoding.hpp"
#include "reports/country_report.hpp"
#include "runtime/program_name.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat {
namespace {

using runtime::programName;

constexpr const char* synopsis =
    "Usage: kunnat [--help | --version]\n"
    "       kunnat --report [--district D] [--needed] [--confirmed[=WAYS]] [--tsv] LOG\n";
constexpr const char* help =
    "Shows which municipalities of a call district have been worked, from the contact log of\n"
    "the logging program: on the screen or as a log sheet on the printer. Without arguments it\n"
    "starts the full-screen program.\n"
    "\n"
    "--report LOG writes a report of the log LOG to standard output instead, in the locale's\n"
    "encoding, and never takes the terminal: for each district whose municipality file is\n"
    "found, every municipality with its last matching contact (date, time, call, band, mode)\n"
    "and whether a contact with it is confirmed, the district's totals, and at the end the\n"
    "whole country's. A district whose file is missing is named on standard error and skipped.\n"
    "  --district D       district D (0 to 9) only\n"
    "  --needed           only the municipalities not worked (not confirmed, when only\n"
    "                     confirmed contacts count)\n"
    "  --confirmed[=WAYS] only confirmed contacts count, as KUNNAT_CONFIRMED says (WAYS as\n"
    "                     there; alone: any); it overrides the setting\n"
    "  --tsv              a tab-separated table: a header row, then one row a municipality\n"
    "                     (district, code, name, worked, confirmed, date as YYYY-MM-DD, time,\n"
    "                     call, band, mode); no totals\n"
    "A log or municipality file that cannot be read, or output that cannot be written, ends\n"
    "the report with exit status 1.\n"
    "\n"
    "Files: each municipality file, OHC0.DAT to OHC9.DAT, is read from the first of these\n"
    "folders that has it: the current folder; $XDG_DATA_HOME/kunnat (default\n"
    "~/.local/share/kunnat); each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share)\n"
    "with /kunnat after it. The log is the file whose path is typed at menu command 1, from the\n"
    "current folder. Examples of both are installed in share/kunnat/ (/usr/share/kunnat/ from\n"
    "the package).\n"
    "\n"
    "The log is told by its content. An ADIF log (.adi) is read whole: a file whose first\n"
    "character, after a UTF-8 byte-order mark and blanks, is '<', or that has <EOH> before its\n"
    "first <EOR>. A record's municipality number is, by the first rule that applies:\n"
    "  1. the field KUNNAT_ADIF_FIELD names, when it is set;\n"
    "  2. STATE, when it is three digits and the contact is with Finland or Aland: DXCC 224\n"
    "     or 5, or with no DXCC a CALL that begins OF, OG, OH or OI;\n"
    "  3. the start of NOTES, or of COMMENT where a record has no NOTES.\n"
    "Any other file is an old fixed-column log, of which 1000 items are read.\n"
    "\n"
    "Settings:\n"
    "  KUNNAT_PRINTER          where the log sheet goes: a device, FIFO or existing file,\n"
    "                          queue:NAME for a print spooler queue, or pdf:FILE for a PDF\n"
    "                          (default /dev/lp0)\n"
    "  KUNNAT_PRINTER_FORMAT   raw or pdf: what a queue is sent (default: raw bytes to a\n"
    "                          queue without a driver, a PDF to every other)\n"
    "  KUNNAT_PAPER            a4 or letter, for a PDF and a queue's job (default A4, or the\n"
    "                          queue's paper)\n"
    "  KUNNAT_PRINTER_TIMEOUT  whole seconds (1 to 3600) without progress before the\n"
    "                          printer is off line (30)\n"
    "  KUNNAT_DRIVE_<letter>   the folder a drive letter in a typed path stands for\n"
    "  KUNNAT_ADIF_FIELD       the ADIF field that holds the municipality number\n"
    "  KUNNAT_CONFIRMED        only confirmed contacts count: qsl, lotw, eqsl (comma-\n"
    "                          separated) or any; an ADIF record's QSL_RCVD, LOTW_QSL_RCVD\n"
    "                          or EQSL_QSL_RCVD is Y or V. An old log has none.\n"
    "Each is checked at the start: a value it does not take is told, and the exit\n"
    "status is 2.\n"
    "\n"
    "Piped keys are code page 437 bytes. More in the manual: man kunnat\n";

// A full disk or a closed pipe must not pass for a printed answer.
int flushed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  // Taken first: looking up the translation may change errno.
  const char* reason = std::strerror(errno);
  std::fprintf(stderr, "%s: %s\n", programName,
               runtime::fill(runtime::tr("write error: %s"), {reason}).c_str());
  return 1;
}

// A wrong argument: the fault, then the synopsis and where the rest is, and exit status 2.
int wrongArgument(const std::string& fault) {
  std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more.\n", programName, fault.c_str(),
               synopsis, programName);
  return 2;
}

bool isReportOption(std::string_view argument) {
  return argument == "--report" || argument.starts_with("--report=");
}

}  // namespace

CommandLine handleCommandLine(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto endOfOptions = std::find(arguments.begin(), arguments.end(), "--");
  const bool report = std::any_of(arguments.begin(), endOfOptions, isReportOption);
  ReportRequest request;
  bool logGiven = false;
  const auto operand = [&](std::string_view argument) -> std::optional<int> {
    if (!report || logGiven) return wrongArgument("extra operand '" + std::string(argument) + "'");
    request.logPath = argument;
    logGiven = true;
    return std::nullopt;
  };
  // In order, as getopt would: what comes first decides.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {
      for (++i; i < arguments.size(); ++i) {
        if (const std::optional<int> status = operand(arguments[i])) return {status, {}};
      }
      break;
    }
    if (argument == "--help") {
      std::fputs(synopsis, stdout);
      std::fputs(help, stdout);
      return {flushed(), {}};
    }
    if (argument == "--version") {
      std::printf("%s %s\n", programName, KUNNAT_VERSION);
      return {flushed(), {}};
    }
    if (argument.size() <= 1 || argument[0] != '-') {
      if (const std::optional<int> status = operand(argument)) return {status, {}};
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const std::optional<std::string_view> value = equals == std::string_view::npos
                                                      ? std::nullopt
                                                      : std::optional(argument.substr(equals + 1));
    const bool known = name == "--report" || name == "--district" || name == "--needed" ||
                       name == "--confirmed" || name == "--tsv";
    if (!known || (name != "--report" && !report)) {
      return {wrongArgument("unrecognized option '" + std::string(argument) + "'"), {}};
    }
    if (value && (name == "--needed" || name == "--tsv")) {
      return {wrongArgument("option '" + std::string(name) + "' doesn't allow an argument"), {}};
    }
    if (name == "--report") {
      if (value) {
        if (const std::optional<int> status = operand(*value)) return {status, {}};
      }
    } else if (name == "--needed") {
      request.needed = true;
    } else if (name == "--tsv") {
      request.tsv = true;
    } else if (name == "--confirmed") {
      const std::optional<runtime::ConfirmedWays> ways =
          value ? runtime::confirmedWaysFrom(*value)
                : std::optional(runtime::ConfirmedWays{runtime::ConfirmedWays::any});
      if (!ways || !ways->restricts()) {
        return {wrongArgument("--confirmed: '" + std::string(value.value_or("")) + "' is not " +
                              runtime::confirmedWaysAllowed),
                {}};
      }
      request.confirmed = *ways;
    } else {  // --district
      std::string_view digit;
      if (value) {
        digit = *value;
      } else if (i + 1 < arguments.size()) {
        digit = arguments[++i];
      } else {
        return {wrongArgument("option '--district' requires an argument"), {}};
      }
      if (!loading::isDistrictDigit(digit)) {
        return {wrongArgument("--district: '" + std::string(digit) + "' is not a district, 0 to 9"),
                {}};
      }
      request.district = digit[0];
    }
  }
  if (!report) return {};
  if (!logGiven) return {wrongArgument("--report needs the log to report on"), {}};
  return {std::nullopt, request};
}

int runReport(const ReportRequest& request, const platform::Settings& settings) {
  platform::HostFiles files(settings.drives, settings.dataFolders);
  const runtime::ConfirmedWays ways = request.confirmed.value_or(settings.confirmedWays);
  const loading::CountryLoad load = loading::loadCountry(
      files, request.logPath, {settings.adifNumberField, ways}, request.district);
  const auto tell = [](const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
  };
  for (const std::string& line : load.skipped) tell(line);
  if (load.fault) {
    tell(*load.fault);
    return 1;
  }
  if (load.kind == loading::LogKind::oldLog && ways.restricts()) {
    tell(loading::oldLogNotice(request.confirmed ? "--confirmed" : "KUNNAT_CONFIRMED",
                               request.logPath));
  }
  const runtime::GlyphEncoder encoder = platform::glyphEncoderForLocale();
  std::string bytes;
  const auto flush = [&] {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    bytes.clear();
  };
  reports::writeCountryReport(load.districts, {request.needed, request.tsv, !request.district},
                              [&](const runtime::Text& line) {
                                // The report's own tabs separate cells; every other byte is a glyph
                                // of code page 437.
                                for (const char c : line) {
                                  bytes += c == '\t' ? std::string_view("\t")
                                                     : encoder.bytes(static_cast<std::uint8_t>(c));
                                }
                                bytes += '\n';
                                if (bytes.size() >= 64 * 1024) flush();
                              });
  flush();
  return flushed();
}

}  // namespace kunnat
