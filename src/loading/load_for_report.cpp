// SPDX-License-Identifier: GPL-3.0-or-later
// The three loads both reports run first, in their order.
#include "loading/load_for_report.hpp"

#include "loading/district_choice.hpp"
#include "loading/log_load.hpp"
#include "loading/municipality_load.hpp"

namespace kunnat::loading {

bool loadForReport(runtime::Console& console, ProgramState& state, const runtime::LogRules& rules) {
  chooseDistrict(console, state);
  if (!loadMunicipalities(console, state)) return false;
  loadLog(console, state, rules);
  return true;
}

}  // namespace kunnat::loading
