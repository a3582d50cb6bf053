// SPDX-License-Identifier: GPL-3.0-or-later
// The one record that outlives a command. The menu owns it; it is defined here, below the loaders
// and the reports, because they fill and read it.
#pragma once

#include <array>
#include <vector>

#include "loading/log_record.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::loading {

using runtime::Text;

constexpr int municipalitySlots = 120;
constexpr int logSlots = 1000;
// The municipality file's last line, and the table's end marker.
constexpr const char* terminator = "*";

// A municipality entry: its number, matched against a log record's number, then its name to the
// entry's end.
namespace municipalityEntry {
inline constexpr RecordField number{1, 3};
inline constexpr int nameStart = 4;
}  // namespace municipalityEntry

struct ProgramState {
  Text logPath;
  Text districtDigit;
  // Slots 1 to 120 are municipalities[0] to municipalities[119].
  std::array<Text, municipalitySlots> municipalities{};
  // Slots 1 to 1000 for an old log; an ADIF log adds slots as it needs them.
  std::vector<Text> logRecords = std::vector<Text>(logSlots);
  int keptCount = 0;
  // The ADIF field that holds the municipality number (KUNNAT_ADIF_FIELD); empty for NOTES, or
  // COMMENT where a record has no NOTES. The menu sets it again after a restart.
  Text adifNumberField;
};

// Thrown by restartProgram(); the menu catches it, resets the state and starts again.
struct RestartRequested {};

// Abandons the running command, however deeply nested, for a full restart of the program.
[[noreturn]] void restartProgram();

}  // namespace kunnat::loading
