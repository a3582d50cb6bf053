// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/match.hpp"

namespace kunnat::reports {

using runtime::left;
using runtime::mid;
using runtime::textEquals;

bool matches(const runtime::Text& record, const runtime::Text& entry) {
  return textEquals(mid(record, 36, 3), left(entry, 3));
}

const runtime::Text* lastMatch(const loading::ProgramState& state, const runtime::Text& entry) {
  const runtime::Text* found = nullptr;
  for (int slot = 0; slot < state.keptCount; ++slot) {
    if (matches(state.logRecords[slot], entry)) found = &state.logRecords[slot];
  }
  return found;
}

}  // namespace kunnat::reports
