// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of key names. A key text with two names (Ctrl-H is Backspace's 8) is named by
// the first of them here.
#include "runtime/keyboard/keys.hpp"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace kunnat::runtime::key {

namespace {

using Names = std::vector<std::pair<std::string, Text>>;

// Adds the twelve function keys for one modifier prefix. F1 to F10 have consecutive codes counted
// up from firstToTen, while F11 and F12 lie outside that run and are passed singly. With "Ctrl-"
// and 94, n = 3 gives "Ctrl-F3" the code 96.
void addFunctionKeys(Names& names, const std::string& prefix, std::uint8_t firstToTen,
                     std::uint8_t eleven, std::uint8_t twelve) {
  for (int n = 1; n <= 10; ++n) {
    names.emplace_back(prefix + "F" + std::to_string(n),
                       extended(static_cast<std::uint8_t>(firstToTen + n - 1)));
  }
  names.emplace_back(prefix + "F11", extended(eleven));
  names.emplace_back(prefix + "F12", extended(twelve));
}

// The order of the entries matters: nameOf returns the first match, so the names listed here win
// over the Ctrl-letters added after them. textOfName still finds both names.
Names makeNames() {
  Names names = {
      {"Enter", character(enter)},
      {"Esc", character(escape)},
      {"Bs", character(backspace)},
      {"Tab", character(tab)},
      {"Ctrl-Enter", character(ctrlEnter)},
      {"Ctrl-Bs", character(ctrlBackspace)},
      {"Ctrl-\\", character(ctrlBackslash)},
      {"Ctrl-]", character(ctrlRightBracket)},
      {"Ctrl-^", character(ctrlCaret)},
      {"Ctrl-_", character(ctrlUnderscore)},
      {"Ctrl-2", extended(code::ctrl2)},
      {"Shift-Tab", extended(code::shiftTab)},
      {"Home", extended(code::home)},
      {"Up", extended(code::up)},
      {"PgUp", extended(code::pageUp)},
      {"Left", extended(code::left)},
      {"Right", extended(code::right)},
      {"End", extended(code::end)},
      {"Down", extended(code::down)},
      {"PgDn", extended(code::pageDown)},
      {"Ins", extended(code::insert)},
      {"Del", extended(code::del)},
      {"Ctrl-PrtSc", extended(code::ctrlPrintScreen)},
      {"Ctrl-Left", extended(code::ctrlLeft)},
      {"Ctrl-Right", extended(code::ctrlRight)},
      {"Ctrl-End", extended(code::ctrlEnd)},
      {"Ctrl-PgDn", extended(code::ctrlPageDown)},
      {"Ctrl-Home", extended(code::ctrlHome)},
      {"Ctrl-PgUp", extended(code::ctrlPageUp)},
      {"Alt-minus", extended(code::altMinus)},
      {"Alt-equals", extended(code::altEquals)},
  };
  // A to Z become 1 to 26. Four of them repeat a text from the list above: Ctrl-H (8), Ctrl-I (9),
  // Ctrl-J (10) and Ctrl-M (13). "Ctrl-J" is thus read as 10, but 10 is named "Ctrl-Enter".
  for (char c = 'A'; c <= 'Z'; ++c) {
    names.emplace_back(std::string("Ctrl-") + c, character(static_cast<std::uint8_t>(c - 'A' + 1)));
  }
  // letterRows and altLetterRows are paired by index, so both must keep the same row order. Row 1,
  // position 2 is D: 30 + 2 gives "Alt-D" the code 32.
  for (std::size_t row = 0; row < std::size(code::letterRows); ++row) {
    for (std::size_t i = 0; i < code::letterRows[row].size(); ++i) {
      names.emplace_back(std::string("Alt-") + code::letterRows[row][i],
                         extended(static_cast<std::uint8_t>(code::altLetterRows[row].first + i)));
    }
  }
  // Alt-1 to Alt-9, then Alt-0, as the digit row runs.
  for (int digit = 1; digit <= 10; ++digit) {
    // The tenth step wraps the name to "Alt-0" while the code runs on to 129, just below Alt-minus
    // at 130.
    names.emplace_back("Alt-" + std::to_string(digit % 10),
                       extended(static_cast<std::uint8_t>(code::alt1 + digit - 1)));
  }
  addFunctionKeys(names, "", code::f1, code::f11, code::f12);
  addFunctionKeys(names, "Shift-", code::shiftF1, code::shiftF11, code::shiftF12);
  addFunctionKeys(names, "Ctrl-", code::ctrlF1, code::ctrlF11, code::ctrlF12);
  addFunctionKeys(names, "Alt-", code::altF1, code::altF11, code::altF12);
  return names;
}

// Built on the first call and never changed afterwards, which lets nameOf hand out views into it.
const Names& names() {
  static const Names table = makeNames();
  return table;
}

}  // namespace

// The match is exact, letter case included: "ctrl-left" finds nothing.
std::optional<Text> textOfName(std::string_view name) {
  const Names& table = names();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&](const auto& entry) { return entry.first == name; });
  if (found == table.end()) return std::nullopt;
  return found->second;
}

// The view returned points into the static table, not into keyText, so it outlives the argument.
std::optional<std::string_view> nameOf(std::string_view keyText) {
  const Names& table = names();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&](const auto& entry) { return entry.second == keyText; });
  if (found == table.end()) return std::nullopt;
  return found->first;
}

}  // namespace kunnat::runtime::key

namespace kunnat::runtime {

bool isValidKeyText(std::string_view keyText) {
  // A single byte needs no name in the table: a plain "a" passes although nameOf has nothing for
  // it.
  if (keyText.size() == 1) {
    const auto byte = static_cast<std::uint8_t>(keyText[0]);
    return byte != 0 && byte != key::dropped;
  }
  const auto& table = key::names();
  // The empty text and texts longer than two bytes fail here. 0, 115 passes as Ctrl-Left; 0, 76
  // fails because no entry has that code.
  return key::isExtended(Text(keyText)) &&
         std::any_of(table.begin(), table.end(),
                     [&](const auto& entry) { return entry.second == keyText; });
}

}  // namespace kunnat::runtime
