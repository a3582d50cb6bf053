// SPDX-License-Identifier: GPL-3.0-or-later
// The log read into the log tables of one district or of all ten at once, whichever kind of log
// it is. The screens and what they show are the callers' (loadLog, the report); this only reads.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loading/districts.hpp"
#include "loading/log_table.hpp"
#include "runtime/confirmed_ways.hpp"
#include "runtime/console.hpp"

namespace kunnat::loading {

using runtime::ConfirmedWays;

// The log table of each district digit the log is read for; nullptr for the others.
using DistrictTables = std::array<LogTable*, districtCount>;

// What the settings say about reading a log.
struct LogRules {
  // The ADIF field of the municipality number; empty for the default fields (STATE of a Finnish
  // contact, else NOTES or COMMENT).
  std::string_view adifNumberField;
  ConfirmedWays confirmedWays;
};

enum class LogKind { oldLog, adif };

// How many items of an old log are read, from its start.
inline constexpr int oldLogItems = 1000;

// How the read of a log went.
struct LogRead {
  LogKind kind = LogKind::oldLog;
  // The ADIF log's last record has no "<EOR>": it is not a contact yet.
  bool lastRecordUnended = false;
  // The log changed during every read of it: what the last read found is in the tables.
  bool changing = false;
};

// Reads the log at path (as typed, from the current folder) and keeps each record whose number
// has a slot in its district's table, when it counts by the rules: of an old log the first
// oldLogItems items, each a record, of which none counts when the rules ask for confirmations; an
// ADIF log whole, each record ended by "<EOR>". The tables must have their numbers set. A log that
// changes while it is read (a logging program writing it, or replacing it) is read again from the
// start, up to three times. A log that cannot be opened throws its runtime::Failure.
LogRead readLog(runtime::DataFiles& files, std::string_view path, const LogRules& rules,
                const DistrictTables& tables);

// The lines for standard error that the read leaves; path is the log as standard error shows it.
std::vector<std::string> logReadNotices(const LogRead& read, std::string_view path);

// The table of the district a number begins with, or nullptr.
LogTable* tableOf(const DistrictTables& tables, std::string_view number);

// The line for standard error when only confirmed contacts count and the log read was an old one:
// setting names where that rule came from, path is the log as standard error shows it.
std::string oldLogNotice(std::string_view setting, std::string_view path);

}  // namespace kunnat::loading
