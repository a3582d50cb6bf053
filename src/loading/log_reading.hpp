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
#include "runtime/console.hpp"
#include "runtime/contacts/log_rules.hpp"

namespace kunnat::loading {

using runtime::LogRules;

// The log table of each district digit the log is read for; nullptr for the others.
using DistrictTables = std::array<LogTable*, districtCount>;

// What the reads passed over, added up over every log read with it.
struct PassedOver {
  long notFinnish = 0;      // ADIF records that are no contact with Finland or Åland
  long noNumber = 0;        // contacts with Finland or Åland without a number of three digits
  long outsideFilters = 0;  // matching contacts the band, mode, period or station filter left out
  // How often each number of three digits came in a district read for that has no such
  // municipality.
  std::array<long, 1000> unlisted{};

  bool any() const;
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

// Reads the log at path (as typed, from the current folder) and counts each contact whose number
// has a slot in its district's table, when it counts by the rules: of an old log the first
// oldLogItems items, each a record, of which none counts when the rules ask for confirmations or
// a station; an ADIF log whole, each record ended by "<EOR>", only its contacts with Finland or
// Åland unless the rules say the named number field counts for every record. The tables must
// have their numbers set; what the read passes over is added to passed. A log that changes while
// it is read (a logging program writing it, or replacing it) is read again from the start, up to
// three times. A log that cannot be opened throws its runtime::Failure.
LogRead readLog(runtime::DataFiles& files, std::string_view path, const LogRules& rules,
                const DistrictTables& tables, PassedOver& passed);

// The lines for standard error that the read leaves; path is the log as standard error shows it.
std::vector<std::string> logReadNotices(const LogRead& read, std::string_view path);

// The table of the district a number begins with, or nullptr.
LogTable* tableOf(const DistrictTables& tables, std::string_view number);

// Adds to passed a number of a matching contact that has no slot: of three digits in a district
// read for, it is unlisted; of any other shape it is no number. A number of a district not read
// for is none of the report's business.
void passOver(PassedOver& passed, const DistrictTables& tables, std::string_view number);

// The lines for standard error when the log read was an old one and the rules ask for what only
// an ADIF log records (confirmations, the own station); path is the log as standard error shows it.
std::vector<std::string> oldLogNotices(const LogRules& rules, std::string_view path);

}  // namespace kunnat::loading
