// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of the whole country, or of one district, for the report (and any other output of the
// worked municipalities): each district's municipality file, then each log read once for all of
// them, counted as one log. Nothing here is shown or written; what could not be read comes back as
// lines for the caller to tell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loading/log_reading.hpp"
#include "loading/municipality_table.hpp"
#include "runtime/console.hpp"

namespace kunnat::loading {

struct District {
  char digit = '0';
  MunicipalityTable municipalities{};
  LogTable log;
};

struct CountryLoad {
  // The districts whose municipality file was found, in digit order.
  std::vector<District> districts;
  // A line for each district skipped because no data folder has its file.
  std::vector<std::string> skipped;
  // Why no report can be made: a file that cannot be read ("loki.txt: Permission denied"), or
  // no district found.
  std::optional<std::string> fault;
  // The logs read that were old logs, in the order given.
  std::vector<std::string> oldLogs;
  // Lines on how the logs' reads went, for the end of the report (logReadNotices).
  std::vector<std::string> logNotices;
  PassedOver passed;
};

// Loads district onlyDistrict ('0' to '9'), or every district when it is not given, and reads
// each log of logPaths into their tables by the rules, in order: a municipality's slot then holds
// what the contacts of all the logs add up to. The first log that cannot be read is the fault.
CountryLoad loadCountry(runtime::DataFiles& files, const std::vector<std::string>& logPaths,
                        const LogRules& rules, std::optional<char> onlyDistrict);

}  // namespace kunnat::loading
