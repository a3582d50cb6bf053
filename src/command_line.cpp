// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "loading/country_load.hpp"
#include "loading/districts.hpp"
#include "platform/drawing/cairo_drawing.hpp"
#include "platform/files/host_path.hpp"
#include "platform/standard_error.hpp"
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
  platform::tell(fill(tr("write error: %s"), {reason}));
  return 1;
}

// A wrong argument: the fault, then the synopsis and where the rest is, and exit status 2.
int wrongArgument(const std::string& fault) {
  platform::tell(fault);
  std::fprintf(stderr, "%s%s\n", usageText().c_str(),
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

bool isMapOption(std::string_view argument) {
  return argument == "--map" || argument.starts_with("--map=");
}

std::optional<MapFormat> mapFormatOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
  const std::string_view extension = path.substr(dot + 1);
  if (runtime::equalsIgnoringCase(extension, "svg")) return MapFormat::svg;
  if (runtime::equalsIgnoringCase(extension, "pdf")) return MapFormat::pdf;
  if (runtime::equalsIgnoringCase(extension, "png")) return MapFormat::png;
  return {};
}

// Whether an option is one of the program's, and of the command asked for.
bool knownOption(std::string_view name, bool report, bool map) {
  if (name == "--report" || name == "--map") return true;
  if (name == "--district" || name == "--confirmed") return report || map;
  if (name == "--needed" || name == "--tsv") return report;
  return map && (name == "--title" || name == "--width");
}

bool takesMapValue(std::string_view name) {
  return name == "--map" || name == "--title" || name == "--width";
}

// The map's command line once every argument is read.
CommandLine mapCommandLine(MapCommand command) {
  CommandLine line;
  if (command.logPaths.empty()) {
    line.exitStatus = wrongArgument(tr("--map needs at least one log to draw"));
  } else {
    line.map = std::move(command);
  }
  return line;
}

// The map's own options, with their value (after '=' or the next argument) in hand; the fault's
// exit status, or nothing.
std::optional<int> mapOption(std::string_view name, std::optional<std::string_view> value,
                             MapCommand& command) {
  if (!value) return wrongArgument(N_("option '%s' requires an argument"), name);
  if (name == "--title") {
    command.title = std::string(*value);
  } else if (name == "--width") {
    int width = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), width);
    if (error != std::errc() || end != value->data() + value->size() ||
        width < platform::smallestPngWidth || width > platform::largestPngWidth) {
      return wrongArgument(fill(tr("--width: '%1$s' is not a width in pixels, %2$s to %3$s"),
                                {*value, std::to_string(platform::smallestPngWidth),
                                 std::to_string(platform::largestPngWidth)}));
    }
    command.pngWidth = width;
  } else {  // --map
    const std::optional<MapFormat> format = mapFormatOf(*value);
    if (!format) return wrongArgument(N_("--map: '%s' does not end in .svg, .pdf or .png"), *value);
    command.outputPath = std::string(*value);
    command.format = *format;
  }
  return std::nullopt;
}

bool isOperand(std::string_view argument) { return argument.size() <= 1 || argument[0] != '-'; }

// The options whose value may come as the next argument.
bool takesNextValue(std::string_view argument) {
  return argument == "--district" || argument == "--map" || argument == "--title" ||
         argument == "--width";
}

// The operands of the whole line, wherever they stand: "--version extra" is as wrong as "extra",
// though --version answers before the rest is read. An option's own value is not one.
std::vector<std::string_view> operandsOf(const std::vector<std::string_view>& arguments) {
  std::vector<std::string_view> operands;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--") {
      operands.insert(operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      arguments.end());
      break;
    }
    if (takesNextValue(arguments[i])) {
      ++i;
    } else if (arguments[i].starts_with("--report=")) {
      operands.push_back(arguments[i].substr(std::string_view("--report=").size()));
    } else if (isOperand(arguments[i])) {
      operands.push_back(arguments[i]);
    }
  }
  return operands;
}

}  // namespace

CommandLine handleCommandLine(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto endOfOptions = std::find(arguments.begin(), arguments.end(), "--");
  const bool report = std::any_of(arguments.begin(), endOfOptions, isReportOption);
  const bool map = std::any_of(arguments.begin(), endOfOptions, isMapOption);
  if (report && map) return {wrongArgument(tr("--report and --map cannot go together")), {}, {}};
  ReportRequest request;
  MapCommand mapCommand;
  bool logGiven = false;
  const auto operand = [&](std::string_view argument) -> std::optional<int> {
    if (map) {
      mapCommand.logPaths.emplace_back(argument);
      return std::nullopt;
    }
    if (!report || logGiven) return wrongArgument(N_("extra operand '%s'"), argument);
    request.logPath = argument;
    logGiven = true;
    return std::nullopt;
  };
  // An answer given at once (--help, --version) still needs a line without extra operands.
  const auto extraOperand = [&]() -> std::optional<int> {
    const std::vector<std::string_view> operands = operandsOf(arguments);
    if (map || operands.size() <= (report ? 1u : 0u)) return std::nullopt;
    return wrongArgument(N_("extra operand '%s'"), operands[report ? 1 : 0]);
  };
  // In order, as getopt would: what comes first decides.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {
      for (++i; i < arguments.size(); ++i) {
        if (const std::optional<int> status = operand(arguments[i])) return {status, {}, {}};
      }
      break;
    }
    if (argument == "--help") {
      if (const std::optional<int> status = extraOperand()) return {status, {}, {}};
      std::fputs(helpText().c_str(), stdout);
      return {flushed(), {}, {}};
    }
    if (argument == "--version") {
      if (const std::optional<int> status = extraOperand()) return {status, {}, {}};
      std::printf("%s %s\n", programName, KUNNAT_VERSION);
      return {flushed(), {}, {}};
    }
    if (isOperand(argument)) {
      if (const std::optional<int> status = operand(argument)) return {status, {}, {}};
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const std::optional<std::string_view> value = equals == std::string_view::npos
                                                      ? std::nullopt
                                                      : std::optional(argument.substr(equals + 1));
    if (!knownOption(name, report, map)) {
      return {wrongArgument(N_("unrecognized option '%s'"), argument), {}, {}};
    }
    if (value && (name == "--needed" || name == "--tsv")) {
      return {wrongArgument(N_("option '%s' doesn't allow an argument"), name), {}, {}};
    }
    if (takesMapValue(name)) {
      const std::optional<std::string_view> given = value ? value
                                                    : i + 1 < arguments.size()
                                                        ? std::optional(arguments[++i])
                                                        : std::nullopt;
      if (const std::optional<int> status = mapOption(name, given, mapCommand)) {
        return {status, {}, {}};
      }
      continue;
    }
    if (name == "--report") {
      if (value) {
        if (const std::optional<int> status = operand(*value)) return {status, {}, {}};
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
                {},
                {}};
      }
      request.confirmed = *ways;
      mapCommand.confirmed = *ways;
    } else {  // --district
      std::string_view digit;
      if (value) {
        digit = *value;
      } else if (i + 1 < arguments.size()) {
        digit = arguments[++i];
      } else {
        return {wrongArgument(N_("option '%s' requires an argument"), "--district"), {}, {}};
      }
      if (!loading::isDistrictDigit(digit)) {
        return {wrongArgument(N_("--district: '%s' is not a district, 0 to 9"), digit), {}, {}};
      }
      request.district = digit[0];
      mapCommand.district = digit[0];
    }
  }
  if (map) return mapCommandLine(std::move(mapCommand));
  if (!report) return {};
  if (!logGiven) return {wrongArgument(tr("--report needs the log to report on")), {}, {}};
  return {std::nullopt, request, {}};
}

int runReport(const ReportRequest& request, const platform::Settings& settings) {
  platform::HostFiles files(settings.drives, settings.dataFolders);
  const runtime::ConfirmedWays ways = request.confirmed.value_or(settings.confirmedWays);
  const loading::CountryLoad load = loading::loadCountry(
      files, {request.logPath}, {settings.adifNumberField, ways}, request.district);
  using platform::tell;
  for (const std::string& line : load.skipped) tell(line);
  if (load.fault) {
    tell(*load.fault);
    return 1;
  }
  if (load.kinds.front() == loading::LogKind::oldLog && ways.restricts()) {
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
  // After the report's last line, where a reader of both looks for what it leaves out.
  const int status = flushed();
  for (const std::string& line : load.logNotices) tell(line);
  return status;
}

}  // namespace kunnat
