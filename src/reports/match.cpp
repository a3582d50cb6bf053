// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/match.hpp"

namespace kunnat::reports {

bool matches(const runtime::Text& record, const runtime::Text& entry) {
  return runtime::textEquals(loading::fieldOf(record, loading::logRecord::number),
                             loading::fieldOf(entry, loading::municipalityEntry::number));
}

const runtime::Text* lastMatch(const loading::ProgramState& state, const runtime::Text& entry) {
  const runtime::Text* found = nullptr;
  for (int slot = 0; slot < state.keptCount; ++slot) {
    if (matches(state.logRecords[slot], entry)) found = &state.logRecords[slot];
  }
  return found;
}

}  // namespace kunnat::reports
