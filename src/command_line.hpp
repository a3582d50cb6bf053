// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat's command line: the conventions every program keeps (--help, --version, a wrong option
// told as such), the report (--report LOG and its options), which is written to standard output
// without the terminal, and the map (--map FILE LOG...). Without arguments the full-screen program
// runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/settings.hpp"
#include "runtime/confirmed_ways.hpp"

namespace kunnat {

struct ReportRequest {
  std::string logPath;
  std::optional<char> district;  // --district D
  bool needed = false;           // --needed
  bool tsv = false;              // --tsv
  // --confirmed[=WAYS], over KUNNAT_CONFIRMED.
  std::optional<runtime::ConfirmedWays> confirmed;
};

enum class MapFormat { svg, pdf, png };

struct MapCommand {
  std::string outputPath;             // --map FILE
  MapFormat format = MapFormat::svg;  // by FILE's extension
  std::vector<std::string> logPaths;
  std::optional<char> district;  // --district D: that district alone, larger
  std::optional<runtime::ConfirmedWays> confirmed;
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

// Reads the arguments, answering --help and --version and telling a wrong one. Neither field set:
// there were none, and the program is to run.
CommandLine handleCommandLine(int argc, char** argv);

// Writes the report to standard output and gives the exit status: 0, or 1 when a file cannot be
// read or the output cannot be written (told on standard error). The settings are checked.
int runReport(const ReportRequest& request, const platform::Settings& settings);

}  // namespace kunnat
