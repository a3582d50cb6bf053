// SPDX-License-Identifier: GPL-3.0-or-later
// The municipality table's shape, shared by the program state and the log table that is keyed by
// it.
#pragma once

#include <array>

#include "runtime/text/text.hpp"

namespace kunnat::loading {

using runtime::Text;

constexpr int municipalitySlots = 120;
// The municipality file's last line, and the table's end marker.
constexpr const char* terminator = "*";

// Slots 1 to 120 are [0] to [119]; readers stop at the terminator.
using MunicipalityTable = std::array<Text, municipalitySlots>;

}  // namespace kunnat::loading
