// SPDX-License-Identifier: GPL-3.0-or-later
// The match rule of both reports: a log record belongs to a municipality when its number field
// equals the number of the municipality entry.
#pragma once

#include "loading/program_state.hpp"

namespace kunnat::reports {

bool matches(const runtime::Text& record, const runtime::Text& entry);

// The last of slots 1 to keptCount that matches the entry, or nullptr when none does.
const runtime::Text* lastMatch(const loading::ProgramState& state, const runtime::Text& entry);

}  // namespace kunnat::reports
