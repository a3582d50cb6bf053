// SPDX-License-Identifier: GPL-3.0-or-later
// The match rule of both reports, on the log table the load keyed by it: a log record belongs to a
// municipality when its number field equals the number of the municipality entry.
#pragma once

#include "loading/program_state.hpp"

namespace kunnat::reports {

// The slot of the entry's number when a record matched it, or nullptr when none did.
const loading::LogSlot* matchOf(const loading::LogTable& table, const runtime::Text& entry);

// The last matching record of the entry, or nullptr when none matches.
const runtime::Text* lastMatch(const loading::ProgramState& state, const runtime::Text& entry);

}  // namespace kunnat::reports
