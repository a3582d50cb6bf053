#include "reports/match.hpp"

namespace kunnat::reports {

using terminal::left;
using terminal::mid;
using terminal::textEquals;

bool matches(const terminal::Text& record, const terminal::Text& entry) {
  return textEquals(mid(record, 36, 3), left(entry, 3));
}

const terminal::Text* lastMatch(const loading::ProgramState& state, const terminal::Text& entry) {
  const terminal::Text* found = nullptr;
  for (int slot = 0; slot < state.keptCount; ++slot) {
    if (matches(state.logRecords[slot], entry)) found = &state.logRecords[slot];
  }
  return found;
}

}  // namespace kunnat::reports
