// SPDX-License-Identifier: GPL-3.0-or-later
// Menu command 2: the worked municipalities of the district on the screen, 19 rows a page.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"
#include "runtime/contacts/log_rules.hpp"

namespace kunnat::reports {

// Loads the district's tables, then shows the listing; returns to the menu after the last key.
void runScreenListing(runtime::Console& console, loading::ProgramState& state,
                      const runtime::LogRules& rules);

// The listing itself, from tables already loaded.
void showListing(runtime::Console& console, const loading::ProgramState& state);

}  // namespace kunnat::reports
