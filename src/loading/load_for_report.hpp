// SPDX-License-Identifier: GPL-3.0-or-later
// The three steps both reports run before they report: the district choice, the municipality
// table and the log table of that district.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"
#include "runtime/contacts/log_rules.hpp"

namespace kunnat::loading {

// The district choice, the municipality load and the log load (by the rules) in order; false when
// the report must not go on.
bool loadForReport(runtime::Console& console, ProgramState& state, const runtime::LogRules& rules);

}  // namespace kunnat::loading
