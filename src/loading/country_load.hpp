// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of the whole country, or of one district, for the report: each district's
// municipality file, then the log read once for all of them. Nothing here is shown or written;
// what could not be read comes back as lines for the caller to tell.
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
  // Each log's kind, in the order read.
  std::vector<LogKind> kinds;
  // Lines on how the logs' reads went, for the end of the report (logReadNotices).
  std::vector<std::string> logNotices;
};

// Loads district onlyDistrict ('0' to '9'), or every district when it is not given, and reads
// the logs at logPaths, one after another, into their tables by the rules: a municipality is
// worked when a contact in any of them counts, its last contact that of the last log with one.
CountryLoad loadCountry(runtime::DataFiles& files, const std::vector<std::string>& logPaths,
                        const LogRules& rules, std::optional<char> onlyDistrict);

}  // namespace kunnat::loading
