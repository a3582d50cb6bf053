// SPDX-License-Identifier: GPL-3.0-or-later
// Which key texts an entry takes as typed characters, which as its commands, which it answers with
// a beep and which it passes over. Only the sorting lives here; the edits are the line editor's.
#pragma once

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

enum class EntryCommand {
  typeCharacter,  // joins the batch of typed characters
  enter,
  backspace,
  deleteCharacter,
  left,
  right,
  home,
  end,
  wordBack,
  wordForward,
  deleteToEnd,
  clearLine,
  toggleInsert,
  tab,
  insertModeOff,  // Ctrl-Enter: no edit, but insert mode goes off
  toggleKeyLabels,
  breakProgram,
  silentlyIgnored,  // F1 to F12: no edit, no beep, insert mode kept
  beep,             // refused: a beep, insert mode kept
  asIfNeverTyped,
};

EntryCommand entryCommand(const Text& keyText);

// True for the commands that also switch insert mode off.
bool endsInsertMode(EntryCommand command);

}  // namespace kunnat::runtime
