// SPDX-License-Identifier: GPL-3.0-or-later
// The district prompt: which call district's tables the reports load.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"

namespace kunnat::loading {

// Shows the district prompt and waits for a digit key; sets districtDigit.
void chooseDistrict(runtime::Console& console, ProgramState& state);

}  // namespace kunnat::loading
