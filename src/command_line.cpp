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
#include "usage.hpp"

namespace kunnat {
namespace {

using runtime::fill;
using runtime::N_;
using runtime::programName;
using runtime::tr;

// A full disk or a closed pipe must not pass for a printed answer.
int flushed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  // Taken first: looking up the translation may change errno.
  const char* reason = std::strerror(errno);
  std::fprintf(stderr, "%s: %s\n", programName, fill(tr("write error: %s"), {reason}).c_str());
  return 1;
}

// A wrong argument: the fault, then the synopsis and where the rest is, and exit status 2.
int wrongArgument(const std::string& fault) {
  std::fprintf(stderr, "%s: %s\n%s%s\n", programName, fault.c_str(), usageText().c_str(),
               fill(tr("Try '%s --help' for more."), {programName}).c_str());
  return 2;
}

// A fault with the argument named in it.
int wrongArgument(const char* pattern, std::string_view argument) {
  return wrongArgument(fill(tr(pattern), {argument}));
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
    if (!report || logGiven) return wrongArgument(N_("extra operand '%s'"), argument);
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
      std::fputs(helpText().c_str(), stdout);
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
      return {wrongArgument(N_("unrecognized option '%s'"), argument), {}};
    }
    if (value && (name == "--needed" || name == "--tsv")) {
      return {wrongArgument(N_("option '%s' doesn't allow an argument"), name), {}};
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
        return {wrongArgument(
                    fill(tr("%1$s: '%2$s' is not %3$s"),
                         {"--confirmed", value.value_or(""), tr(runtime::confirmedWaysAllowed)})),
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
        return {wrongArgument(N_("option '%s' requires an argument"), "--district"), {}};
      }
      if (!loading::isDistrictDigit(digit)) {
        return {wrongArgument(N_("--district: '%s' is not a district, 0 to 9"), digit), {}};
      }
      request.district = digit[0];
    }
  }
  if (!report) return {};
  if (!logGiven) return {wrongArgument(tr("--report needs the log to report on")), {}};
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
                              encoder, [&](const std::string& line) {
                                bytes += line;
                                bytes += '\n';
                                if (bytes.size() >= 64 * 1024) flush();
                              });
  flush();
  return flushed();
}

}  // namespace kunnat
