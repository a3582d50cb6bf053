// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments are read in order, as getopt would: what comes first decides. The options of both
// commands are one table; each row says whether it takes a value, whose it is and what it sets.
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
  // The stream's error flag is tested as well as the flush, because it stays set after an earlier
  // write that failed: a last flush with nothing left to write would succeed and hide it.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  platform::tellWriteError(errno);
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
  // The pattern is translated here, so callers pass it marked with N_ and not already put through
  // tr.
  return wrongArgument(fill(tr(pattern), {argument}));
}

// The line for a value an option or a setting does not take.
std::string refusal(std::string_view name, std::string_view value, const char* allowed) {
  // TRANSLATORS: an option or a setting, the value given, and what it takes ("a day as
  // YYYY-MM-DD").
  return fill(tr("%1$s: '%2$s' is not %3$s"), {name, value, tr(allowed)});
}

// The "=" is part of the test so that a longer name such as "--reports" is not taken for the
// command.
bool isReportOption(std::string_view argument) {
  return argument == "--report" || argument.starts_with("--report=");
}

bool isMapOption(std::string_view argument) {
  return argument == "--map" || argument.starts_with("--map=");
}

// Only a dot in the last part of the path counts: "out.svg/finland" has a "/" after its last dot
// and gives no format, while "finland.SVG" gives svg, as case does not matter.
std::optional<MapFormat> mapFormatOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
  const std::string_view extension = path.substr(dot + 1);
  if (runtime::equalsIgnoringCase(extension, "svg")) return MapFormat::svg;
  if (runtime::equalsIgnoringCase(extension, "pdf")) return MapFormat::pdf;
  if (runtime::equalsIgnoringCase(extension, "png")) return MapFormat::png;
  return {};
}

// What the arguments ask for, of either command; the command asked for takes its part.
struct Commands {
  // Options common to both commands are written to both members, so their setters need not know
  // which was asked for; read() hands out one and drops the other.
  ReportRequest report;
  MapCommand map;
};

// An optional value is read only after "=". The argument that follows is never taken for it,
// whereas an option that must have a value takes the next argument when it has no "=".
enum class Takes { nothing, value, optionalValue };
// Which command an option belongs to.
enum class Of { command, report, map, both };

// Sets what the option asks for; gives the line for a value it does not take.
using Take = std::optional<std::string> (*)(std::string_view name, std::string_view value,
                                            Commands& commands);

struct Option {
  std::string_view name;
  Takes takes;
  Of of;
  Take take;  // nullptr for --report and --map's own value, which the reader takes
  // The value an option of an optional value takes when it is given alone; "--NAME=" gives "".
  std::string_view alone = {};
};

using Fault = std::optional<std::string>;

// A value read by from into the rules of both commands, or the refusal.
template <typename T>
Fault setRule(std::optional<T> (*from)(std::string_view), std::optional<T> RuleOptions::*field,
              std::string_view name, std::string_view value, const char* allowed,
              Commands& commands) {
  // The value is parsed before either command is touched, so a refused one leaves the rules as
  // they were. The same option given again replaces the earlier value and does not add to it.
  const std::optional<T> taken = from(value);
  if (!taken) return refusal(name, value, allowed);
  commands.report.rules.*field = taken;
  commands.map.rules.*field = taken;
  return std::nullopt;
}

Fault setFlag(bool reports::ReportForm::*flag, Commands& commands) {
  commands.report.form.*flag = true;
  return std::nullopt;
}

// The table form is a single field, so the last option wins: "--tsv --csv" gives csv.
Fault setTable(reports::TableForm table, Commands& commands) {
  commands.report.form.table = table;
  return std::nullopt;
}

// A new row needs a name of its own, since the lookup stops at the first match, and a take
// function unless option() handles the name itself before it calls take.
constexpr Option options[] = {
    {"--report", Takes::optionalValue, Of::command, nullptr},
    {"--map", Takes::value, Of::command, nullptr},
    {"--district", Takes::value, Of::both,
     [](std::string_view name, std::string_view value, Commands& c) -> Fault {
       // The check has to come before value[0] is read, which needs a value that is not empty.
       if (!loading::isDistrictDigit(value)) return refusal(name, value, N_("a district, 0 to 9"));
       c.report.district = c.map.district = value[0];
       return std::nullopt;
     }},
    {"--confirmed", Takes::optionalValue, Of::both,
     [](std::string_view name, std::string_view value, Commands& c) -> Fault {
       const std::optional<runtime::ConfirmedWays> ways = runtime::confirmedWaysFrom(value);
       // A value that parses but restricts nothing is refused too, so the option, once accepted,
       // always narrows what counts.
       if (!ways || !ways->restricts()) {
         return refusal(name, value, runtime::confirmedWaysAllowed);
       }
       c.report.rules.confirmed = c.map.rules.confirmed = ways;
       return std::nullopt;
     },
     "any"},
    {"--band", Takes::value, Of::both,
     [](std::string_view name, std::string_view value, Commands& c) {
       return setRule(runtime::bandsFrom, &RuleOptions::bands, name, value, runtime::bandsAllowed,
                      c);
     }},
    {"--mode", Takes::value, Of::both,
     [](std::string_view name, std::string_view value, Commands& c) {
       return setRule(runtime::modesFrom, &RuleOptions::modes, name, value, runtime::modesAllowed,
                      c);
     }},
    {"--since", Takes::value, Of::both,
     [](std::string_view name, std::string_view value, Commands& c) {
       return setRule(runtime::dayFrom, &RuleOptions::since, name, value, runtime::dayAllowed, c);
     }},
    {"--until", Takes::value, Of::both,
     [](std::string_view name, std::string_view value, Commands& c) {
       return setRule(runtime::dayFrom, &RuleOptions::until, name, value, runtime::dayAllowed, c);
     }},
    {"--station", Takes::value, Of::both,
     [](std::string_view name, std::string_view value, Commands& c) {
       return setRule(runtime::stationsFrom, &RuleOptions::stations, name, value,
                      runtime::stationsAllowed, c);
     }},
    {"--needed", Takes::nothing, Of::report,
     [](std::string_view, std::string_view, Commands& c) {
       return setFlag(&reports::ReportForm::needed, c);
     }},
    {"--by-band", Takes::nothing, Of::report,
     [](std::string_view, std::string_view, Commands& c) {
       return setFlag(&reports::ReportForm::byBand, c);
     }},
    {"--skipped", Takes::nothing, Of::report,
     [](std::string_view, std::string_view, Commands& c) {
       return setFlag(&reports::ReportForm::skipped, c);
     }},
    {"--tsv", Takes::nothing, Of::report,
     [](std::string_view, std::string_view, Commands& c) {
       return setTable(reports::TableForm::tsv, c);
     }},
    {"--csv", Takes::nothing, Of::report,
     [](std::string_view, std::string_view, Commands& c) {
       return setTable(reports::TableForm::csv, c);
     }},
    {"--title", Takes::value, Of::map,
     [](std::string_view, std::string_view value, Commands& c) -> Fault {
       c.map.title = std::string(value);
       return std::nullopt;
     }},
    {"--width", Takes::value, Of::map,
     [](std::string_view, std::string_view value, Commands& c) -> Fault {
       int width = 0;
       // from_chars stops at the first character that is no digit, so the end is compared as well:
       // "1200px" stops at "p" and is refused. An empty value or a number too large for int comes
       // back as an error.
       const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), width);
       if (error != std::errc() || end != value.data() + value.size() ||
           width < platform::smallestPngWidth || width > platform::largestPngWidth) {
         return fill(tr("--width: '%1$s' is not a width in pixels, %2$s to %3$s"),
                     {value, std::to_string(platform::smallestPngWidth),
                      std::to_string(platform::largestPngWidth)});
       }
       c.map.pngWidth = width;
       return std::nullopt;
     }},
};

// Names are compared whole and with case, so a shortened "--dist" is not found. The pointer is
// into the constant table and stays good for the whole run.
const Option* optionNamed(std::string_view name) {
  const auto found = std::find_if(std::begin(options), std::end(options),
                                  [&](const Option& option) { return option.name == name; });
  return found == std::end(options) ? nullptr : found;
}

// A lone "-" and an empty argument count as operands. "--" does not, but it ends the options, so
// callers look for it first.
bool isOperand(std::string_view argument) { return argument.size() <= 1 || argument[0] != '-'; }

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
    const Option* option = optionNamed(arguments[i]);
    // Only the form without "=" matches a table name here, so "--width 800" skips "800", while
    // "--width=800" is not found and skips nothing. When the value is absent at the end of the
    // line, the extra step just ends the loop.
    if (option && option->takes == Takes::value) {
      ++i;
    } else if (arguments[i].starts_with("--report=")) {
      operands.push_back(arguments[i].substr(std::string_view("--report=").size()));
    } else if (isOperand(arguments[i])) {
      operands.push_back(arguments[i]);
    }
  }
  return operands;
}

// The arguments read one by one into the commands.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::vector<std::string_view> arguments)
      : arguments_(std::move(arguments)) {
    // The command is looked for before anything is read, because whether an option or operand is
    // accepted depends on it, and it may come later: "--district 2 --report my.adi" is right. What
    // follows "--" is an operand, so a "--map" there asks for nothing.
    const auto endOfOptions = std::find(arguments_.begin(), arguments_.end(), "--");
    report_ = std::any_of(arguments_.begin(), endOfOptions, isReportOption);
    map_ = std::any_of(arguments_.begin(), endOfOptions, isMapOption);
  }

  CommandLine read() {
    // This comes before the reading, so both commands together give status 2 even when --help
    // stands first.
    if (report_ && map_)
      return {wrongArgument(tr("--report and --map cannot go together")), {}, {}};
    // option() moves at_ on when it takes the next argument as a value, and this loop then steps
    // past that value. The first status ends the reading: "--help --bogus" prints the help,
    // "--bogus --help" ends with 2.
    for (; at_ < arguments_.size() && !done_; ++at_) {
      if (const std::optional<int> status = next()) return {status, {}, {}};
    }
    if (map_) {
      // Whether there is a log can only be judged after the whole line is read, as logs may stand
      // before, between or after the options.
      if (commands_.map.logPaths.empty()) {
        return {wrongArgument(tr("--map needs at least one log to draw")), {}, {}};
      }
      return {std::nullopt, {}, std::move(commands_.map)};
    }
    // Without a command each operand and option has already ended in a status, so only an empty
    // line or a lone "--" comes this far, and the empty result starts the full-screen program.
    if (!report_) return {};
    if (commands_.report.logPaths.empty()) {
      return {wrongArgument(tr("--report needs the log to report on")), {}, {}};
    }
    return {std::nullopt, std::move(commands_.report), {}};
  }

 private:
  // The argument at at_ (and a value after it); a status where the program ends.
  std::optional<int> next() {
    // The order of the tests matters: "--" must be caught before option() would refuse it as
    // unknown. "--help=x" is not equal to "--help", so it goes to option() and is unrecognized.
    const std::string_view argument = arguments_[at_];
    if (argument == "--") return rest();
    if (argument == "--help" || argument == "--version") return answer(argument);
    if (isOperand(argument)) return operand(argument);
    return option(argument);
  }

  // --help or --version, on a line without extra operands.
  std::optional<int> answer(std::string_view argument) {
    const std::vector<std::string_view> operands = operandsOf(arguments_);
    // With a command on the line the operands are its logs, so they do not stand in the way of the
    // answer.
    if (!report_ && !map_ && !operands.empty()) {
      return wrongArgument(N_("extra operand '%s'"), operands.front());
    }
    if (argument == "--help") {
      std::fputs(helpText().c_str(), stdout);
    } else {
      std::printf("%s %s\n", programName, KUNNAT_VERSION);
    }
    return flushed();
  }

  // After "--" every argument is an operand.
  std::optional<int> rest() {
    done_ = true;
    for (++at_; at_ < arguments_.size(); ++at_) {
      if (const std::optional<int> status = operand(arguments_[at_])) return status;
    }
    return std::nullopt;
  }

  // Logs are kept in the order given. Both flags cannot be set here, since read() has turned that
  // line away.
  std::optional<int> operand(std::string_view argument) {
    if (map_) {
      commands_.map.logPaths.emplace_back(argument);
    } else if (report_) {
      commands_.report.logPaths.emplace_back(argument);
    } else {
      return wrongArgument(N_("extra operand '%s'"), argument);
    }
    return std::nullopt;
  }

  // An option of the other command counts as unknown, not as misplaced: "--needed" with --map is
  // told as unrecognized, and so is "--band" with no command at all.
  bool belongs(const Option& option) const {
    switch (option.of) {
      case Of::command:
        return true;
      case Of::report:
        return report_;
      case Of::map:
        return map_;
      case Of::both:
        break;
    }
    return report_ || map_;
  }

  std::optional<int> option(std::string_view argument) {
    // The split is at the first "=", so a value may hold more of them: "--title=a=b" gives the
    // title "a=b". Without one, find gives npos and the name is the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const Option* known = optionNamed(name);
    if (!known || !belongs(*known)) return wrongArgument(N_("unrecognized option '%s'"), argument);
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = argument.substr(equals + 1);
    // "--tsv=" is refused too: an empty value after "=" is still a value.
    if (value && known->takes == Takes::nothing) {
      return wrongArgument(N_("option '%s' doesn't allow an argument"), name);
    }
    if (!value && known->takes == Takes::value) {
      if (at_ + 1 == arguments_.size()) {
        return wrongArgument(N_("option '%s' requires an argument"), name);
      }
      // The next argument is taken whatever it looks like, so "--title --needed" makes "--needed"
      // the title.
      value = arguments_[++at_];
    }
    // A bare "--report" adds no log; the argument after it reaches operand() on its own turn.
    // "--report=LOG" adds its value as the first of the logs that follow.
    if (name == "--report") return value ? operand(*value) : std::nullopt;
    if (name == "--map") return mapFile(*value);
    // Both rows without a take function have returned above, so the pointer can be called.
    // "--confirmed" alone passes "any" from its row, but "--confirmed=" passes the empty text.
    if (const Fault fault = known->take(name, value.value_or(known->alone), commands_)) {
      return wrongArgument(*fault);
    }
    return std::nullopt;
  }

  std::optional<int> mapFile(std::string_view path) {
    // The format is settled before anything is stored, so path and format always change together.
    // A second --map replaces the first.
    const std::optional<MapFormat> format = mapFormatOf(path);
    if (!format) return wrongArgument(N_("--map: '%s' does not end in .svg, .pdf or .png"), path);
    commands_.map.outputPath = std::string(path);
    commands_.map.format = *format;
    return std::nullopt;
  }

  // Views of the text in argv, which must outlive the reader; paths and the title are copied into
  // strings for the commands.
  std::vector<std::string_view> arguments_;
  std::size_t at_ = 0;
  bool report_ = false;
  bool map_ = false;
  bool done_ = false;
  Commands commands_;
};

// The lines to standard output, in blocks.
class Output {
 public:
  // Lines gather until 64 KiB are reached. What is left after the last line goes out only through
  // flush(), which the caller must call, as there is no destructor to do it.
  void line(const std::string& text) {
    bytes_ += text;
    bytes_ += '\n';
    if (bytes_.size() >= 64 * 1024) flush();
  }
  void flush() {
    // The count written is not looked at here: a failed write sets the stream's error flag, which
    // flushed() tests at the end.
    std::fwrite(bytes_.data(), 1, bytes_.size(), stdout);
    bytes_.clear();
  }

 private:
  std::string bytes_;
};

}  // namespace

CommandLine handleCommandLine(int argc, char** argv) {
  // The first of the argc entries is the program's name and is left out.
  return ArgumentReader({argv + 1, argv + argc}).read();
}

runtime::LogRules RuleOptions::over(const runtime::LogRules& settings) const {
  // Each option given replaces the whole setting of its kind, and one not given leaves the setting
  // alone. With only --since, a closing day from the settings still holds, so the period can only
  // be judged on the result.
  runtime::LogRules rules = settings;
  if (confirmed) {
    rules.confirmedWays = *confirmed;
    // The option's name goes along with the rule as its origin, in place of the one from the
    // settings.
    rules.confirmedFrom = "--confirmed";
  }
  if (bands) rules.filter.bands = *bands;
  if (modes) rules.filter.modes = *modes;
  if (since) rules.filter.since = *since;
  if (until) rules.filter.until = *until;
  if (stations) {
    rules.filter.stations = *stations;
    rules.stationFrom = "--station";
  }
  return rules;
}

bool periodIsWrong(const runtime::LogRules& rules) {
  const runtime::ContactFilter& filter = rules.filter;
  // An empty day leaves that end open, and equal days are a period of one day. The days are
  // compared as text, which gives their order in time only while both are written alike, year
  // first.
  if (filter.since.empty() || filter.until.empty() || filter.since <= filter.until) return false;
  platform::tell(tr("the period ends before it begins (--until before --since)"));
  return true;
}

int runReport(const ReportRequest& request, const platform::Settings& settings) {
  const runtime::LogRules rules = request.rules.over(settings.logRules);
  // Checked on the merged rules and before any file is opened.
  if (periodIsWrong(rules)) return 2;
  platform::HostFiles files(settings.drives, settings.dataFolders);
  const loading::CountryLoad load =
      loading::loadCountry(files, request.logPaths, rules, request.district);
  using platform::tell;
  // Told before the fault is looked at, so these lines appear even when the load failed; a fault
  // then ends the run with nothing yet on standard output.
  for (const std::string& line : load.skipped) tell(line);
  if (load.fault) {
    tell(*load.fault);
    return 1;
  }
  for (const std::string& log : load.oldLogs) {
    for (const std::string& line : loading::oldLogNotices(rules, log)) tell(line);
  }
  reports::ReportForm form = request.form;
  // Country totals are asked for only when no single district was chosen. The confirmed flag comes
  // from the merged rules, so a setting turns it on just as the option does.
  form.countryTotals = !request.district;
  form.confirmedOnly = rules.confirmedWays.restricts();
  Output output;
  reports::writeCountryReport(load, form, platform::glyphEncoderForLocale(),
                              [&](const std::string& line) { output.line(line); });
  // The gathered lines must reach stdout before flushed() is asked, or its status would not cover
  // the end of the report.
  output.flush();
  // After the report's last line, where a reader of both looks for what it leaves out.
  const int status = flushed();
  // These are told even when the output failed, and they do not change the status.
  for (const std::string& line : load.logNotices) tell(line);
  return status;
}

}  // namespace kunnat
