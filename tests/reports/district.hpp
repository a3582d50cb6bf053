// SPDX-License-Identifier: GPL-3.0-or-later
// Small hand-made tables for the report scenarios: a district's municipality entries and the log
// records kept for it, laid out at the columns the logging program writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "loading/country_load.hpp"
#include "loading/program_state.hpp"

namespace kunnat::support {

using runtime::Text;

// One log record: date, time, call, report sent and received, band, mode, municipality number,
// each padded to its field, with the unread columns 21 and 35 blank.
inline Text logLine(std::string_view date, std::string_view time, std::string_view call,
                    std::string_view sent, std::string_view received, std::string_view band,
                    std::string_view mode, std::string_view number) {
  auto field = [](std::string_view text, std::size_t width) {
    Text padded(text);
    padded.resize(width, ' ');
    return padded;
  };
  return field(date, 6) + field(time, 4) + field(call, 10) + " " + field(sent, 3) +
         field(received, 3) + field(band, 3) + field(mode, 4) + " " + Text(number) + " note";
}

// The entries of district 6 in slots 1 onwards, then the terminator unless the table is full
// without one; the records kept in the log table as the log load keeps them, in order.
inline loading::ProgramState district(const std::vector<Text>& entries,
                                      const std::vector<Text>& records, bool terminated = true) {
  loading::ProgramState state;
  std::size_t slot = 0;
  for (const Text& entry : entries) state.municipalities.at(slot++) = entry;
  if (terminated) state.municipalities.at(slot) = loading::terminator;
  state.logTable.setNumbers(state.municipalities, "6");
  for (const Text& record : records) {
    if (loading::LogSlot* kept = state.logTable.slotFor(loading::recordNumber(record))) {
      state.logTable.count(*kept, {}, -1, false);
      loading::LogTable::place(*kept, record);
    }
  }
  return state;
}

// A district of the country's load: these entries, then the terminator, and its log table set to
// their numbers with nothing counted yet.
inline loading::District emptyDistrict(char digit, const std::vector<Text>& entries) {
  loading::District district;
  district.digit = digit;
  std::size_t slot = 0;
  for (const Text& entry : entries) district.municipalities.at(slot++) = entry;
  district.municipalities.at(slot) = loading::terminator;
  district.log.setNumbers(district.municipalities, Text(1, digit));
  return district;
}

// The number of the n-th municipality of district 6: "601" to "699", then "6A0" onwards, so that
// a full table of 120 stays in the district.
inline Text numberOf(int n) {
  if (n < 100) return std::to_string(600 + n);
  return "6" + Text(1, static_cast<char>('A' + (n - 100) / 10)) + std::to_string((n - 100) % 10);
}

// Entries "601Kunta 1" onwards, numbered by numberOf.
inline std::vector<Text> numberedEntries(int count) {
  std::vector<Text> entries;
  for (int i = 1; i <= count; ++i) {
    const Text number = numberOf(i);
    entries.push_back(number + "Kunta " + std::to_string(i));
  }
  return entries;
}

}  // namespace kunnat::support
