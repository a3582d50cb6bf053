// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/match.hpp"

namespace kunnat::reports {

const loading::LogSlot* matchOf(const loading::LogTable& table, const runtime::Text& entry) {
  const loading::LogSlot* slot = table.slotFor(loading::entryNumber(entry));
  // A slot with zero contacts counts as no match, so callers need to test only for nullptr.
  return slot && slot->contacts > 0 ? slot : nullptr;
}

const runtime::Text* lastMatch(const loading::ProgramState& state, const runtime::Text& entry) {
  const loading::LogSlot* slot = matchOf(state.logTable, entry);
  // Points into the slot, not to a copy, so it must not outlive the slot.
  return slot ? &slot->record : nullptr;
}

}  // namespace kunnat::reports
