// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat's command line: the conventions every program keeps (--help, --version, a wrong option
// told as such), the report (--report LOG... and its options), which is written to standard
// output without the terminal, and the map (--map FILE LOG...). Without arguments the full-screen
// program runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings.hpp"
#include "reports/country_report.hpp"
#include "runtime/contacts/log_rules.hpp"

namespace kunnat {

// The options that stand over the settings' log rules, for the report and the map:
// --confirmed[=WAYS], --band, --mode, --since, --until, --station.
struct RuleOptions {
  std::optional<runtime::ConfirmedWays> confirmed;
  std::optional<std::uint64_t> bands;
  std::optional<std::vector<runtime::ModeChoice>> modes;
  std::optional<std::string> since, until;
  std::optional<std::vector<std::string>> stations;

  // The settings' rules with these over them.
  runtime::LogRules over(const runtime::LogRules& settings) const;
};

struct ReportRequest {
  std::vector<std::string> logPaths;  // read in order, counted as one log
  std::optional<char> district;       // --district D
  reports::ReportForm form;           // --needed, --tsv, --csv, --by-band, --skipped
  RuleOptions rules;
};

enum class MapFormat { svg, pdf, png };

struct MapCommand {
  std::string outputPath;             // --map FILE
  MapFormat format = MapFormat::svg;  // by FILE's extension
  std::vector<std::string> logPaths;
  std::optional<char> district;  // --district D: that district alone, larger
  RuleOptions rules;
  std::optional<std::string> title;  // --title TEXT, in the locale's encoding
  int pngWidth = 1200;               // --width PX
};

struct CommandLine {
  // The program ends with this status: 0 after --help or --version, 1 when standard output could
  // not take the answer, 2 for a wrong argument (the fault and the usage on standard error).
  std::optional<int> exitStatus;
  // --report was asked for, and its arguments are right.
  std::optional<ReportRequest> report;
  // --map was asked for, and its arguments are right.
  std::optional<MapCommand> map;
};

// Reads the arguments, answering --help and --version and telling a wrong one. No field set:
// there were none, and the program is to run.
CommandLine handleCommandLine(int argc, char** argv);

// The period the rules give ends before it begins: told on standard error, and true.
bool periodIsWrong(const runtime::LogRules& rules);

// Writes the report to standard output and gives the exit status: 0; 1 when a file cannot be read
// or the output cannot be written; 2 when the period the options and the settings give together
// ends before it begins (each told on standard error). The settings are checked.
int runReport(const ReportRequest& request, const platform::Settings& settings);

}  // namespace kunnat
