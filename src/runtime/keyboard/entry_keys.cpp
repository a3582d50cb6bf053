// SPDX-License-Identifier: GPL-3.0-or-later
// The key tables of an entry. A key text the tables do not name (a lone byte 0 from a pipe, an
// extended code no keyboard sends) is dropped rather than beeped at.
#include "runtime/keyboard/entry_keys.hpp"

#include <cstdint>

#include "runtime/keyboard/keys.hpp"

namespace kunnat::runtime {

namespace {

// Sorts a key text into an EntryCommand and keeps no state between calls. entryCommand looks at
// the form of the text first: an extended key goes by its second byte to extendedCommand, a single
// byte to characterCommand. Both try named keys first, then ranges, and what is left becomes
// asIfNeverTyped. The result can then be put to endsInsertMode.
EntryCommand characterCommand(std::uint8_t c) {
  switch (c) {
    case key::enter:
      return EntryCommand::enter;
    case key::backspace:
      return EntryCommand::backspace;
    case key::ctrlRightBracket:
      return EntryCommand::left;
    case key::ctrlBackslash:
      return EntryCommand::right;
    case key::ctrlK:
      return EntryCommand::home;
    case key::ctrlN:
      return EntryCommand::end;
    case key::ctrlB:
      return EntryCommand::wordBack;
    case key::ctrlF:
      return EntryCommand::wordForward;
    case key::ctrlE:
      return EntryCommand::deleteToEnd;
    case key::escape:
    case key::ctrlU:
      return EntryCommand::clearLine;
    case key::ctrlR:
      return EntryCommand::toggleInsert;
    case key::tab:
      return EntryCommand::tab;
    case key::ctrlEnter:
      return EntryCommand::insertModeOff;
    case key::ctrlT:
      return EntryCommand::toggleKeyLabels;
    case key::ctrlC:
      return EntryCommand::breakProgram;
    case key::ctrlG:
    case key::ctrlL:
    case key::ctrlCaret:
    case key::ctrlUnderscore:
      return EntryCommand::beep;
    case key::dropped:
      return EntryCommand::asIfNeverTyped;
    case key::ctrlA:
    case key::ctrlD:
    case key::ctrlO:
    case key::ctrlP:
    case key::ctrlQ:
    case key::ctrlS:
      return EntryCommand::typeCharacter;
    default:
      break;
  }
  // These control bytes lie below the blank, so without this test they would be dropped by the
  // last return.
  if (c >= key::ctrlV && c <= key::ctrlZ) return EntryCommand::typeCharacter;
  // The byte is unsigned, so 128 to 255 pass as typed characters too, unless the switch has
  // already taken them.
  if (c >= ' ') return EntryCommand::typeCharacter;
  return EntryCommand::asIfNeverTyped;
}

bool between(std::uint8_t c, std::uint8_t first, std::uint8_t last) {
  return c >= first && c <= last;
}

// Extended codes are numbered apart from characters, so the same byte means another key here.
// Commands such as left, home and toggleInsert are reached from both tables.
EntryCommand extendedCommand(std::uint8_t c) {
  namespace code = key::code;
  switch (c) {
    case code::del:
      return EntryCommand::deleteCharacter;
    case code::left:
      return EntryCommand::left;
    case code::right:
      return EntryCommand::right;
    case code::home:
      return EntryCommand::home;
    case code::end:
      return EntryCommand::end;
    case code::ctrlLeft:
      return EntryCommand::wordBack;
    case code::ctrlRight:
      return EntryCommand::wordForward;
    case code::ctrlEnd:
      return EntryCommand::deleteToEnd;
    case code::insert:
      return EntryCommand::toggleInsert;
    case code::f11:
    case code::f12:
      return EntryCommand::silentlyIgnored;
    case code::ctrl2:
    case code::shiftTab:
    case code::up:
    case code::down:
    case code::pageUp:
    case code::pageDown:
    case code::ctrlHome:
    case code::ctrlPageUp:
    case code::ctrlPageDown:
    case code::ctrlPrintScreen:
      return EntryCommand::beep;
    default:
      break;
  }
  // Plain function keys pass in silence, while those with a modifier beep below.
  if (code::functionKeys.contains(c)) return EntryCommand::silentlyIgnored;
  bool altLetter = false;
  // The letters' codes lie in separate ranges, and a hit in one is enough.
  for (const code::Range& row : code::altLetterRows) altLetter = altLetter || row.contains(c);
  const bool modifiedFunctionKey =
      code::modifiedFunctionKeys.contains(c) || between(c, code::shiftF11, code::altF12);
  if (altLetter || modifiedFunctionKey || code::altDigits.contains(c)) return EntryCommand::beep;
  return EntryCommand::asIfNeverTyped;
}

}  // namespace

EntryCommand entryCommand(const Text& keyText) {
  if (key::isExtended(keyText)) return extendedCommand(static_cast<std::uint8_t>(keyText[1]));
  // Empty text stops here, before keyText[0] is read.
  if (keyText.size() != 1) return EntryCommand::asIfNeverTyped;
  return characterCommand(static_cast<std::uint8_t>(keyText[0]));
}

bool endsInsertMode(EntryCommand command) {
  switch (command) {
    case EntryCommand::enter:
    case EntryCommand::left:
    case EntryCommand::right:
    case EntryCommand::home:
    case EntryCommand::end:
    case EntryCommand::wordBack:
    case EntryCommand::wordForward:
    case EntryCommand::deleteToEnd:
    case EntryCommand::clearLine:
    case EntryCommand::insertModeOff:
      return true;
    // Typing, backspace, deleteCharacter and tab leave insert mode alone. A new command does the
    // same until it is listed above.
    default:
      return false;
  }
}

}  // namespace kunnat::runtime
