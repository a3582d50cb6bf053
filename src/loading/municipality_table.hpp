// SPDX-License-Identifier: GPL-3.0-or-later
// The municipality table's shape, shared by the program state and the log table that is keyed by
// it.
#pragma once

#include <array>

#include "loading/log_record.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::loading {

using runtime::Text;

constexpr int municipalitySlots = 120;
// The municipality file's last line, and the table's end marker.
constexpr const char* terminator = "*";

// A municipality entry: its number, matched against a log record's number, then its name to the
// entry's end.
namespace municipalityEntry {
inline constexpr RecordField number{1, 3};
inline constexpr int nameStart = 4;
}  // namespace municipalityEntry

// Slots 1 to 120 are [0] to [119]; readers stop at the terminator.
using MunicipalityTable = std::array<Text, municipalitySlots>;

}  // namespace kunnat::loading
