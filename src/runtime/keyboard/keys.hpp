// SPDX-License-Identifier: GPL-3.0-or-later
// Key texts as the system sees them: one character byte, or the byte 0 followed by the PC
// keyboard's extended code. Every key the system names is a constant here, and every key text
// of the PC keyboard has a name in one table (keys.cpp), read both ways: "Ctrl-Left" is 0, 115.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/text/text.hpp"

namespace kunnat::runtime::key {

// Character keys (one-byte key texts).
constexpr std::uint8_t ctrlA = 1;
constexpr std::uint8_t ctrlB = 2;
constexpr std::uint8_t ctrlC = 3;
constexpr std::uint8_t ctrlD = 4;
constexpr std::uint8_t ctrlE = 5;
constexpr std::uint8_t ctrlF = 6;
constexpr std::uint8_t ctrlG = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t ctrlEnter = 10;
constexpr std::uint8_t ctrlK = 11;
constexpr std::uint8_t ctrlL = 12;
constexpr std::uint8_t enter = 13;
constexpr std::uint8_t ctrlN = 14;
constexpr std::uint8_t ctrlO = 15;
constexpr std::uint8_t ctrlP = 16;
constexpr std::uint8_t ctrlQ = 17;
constexpr std::uint8_t ctrlR = 18;
constexpr std::uint8_t ctrlS = 19;
constexpr std::uint8_t ctrlT = 20;
constexpr std::uint8_t ctrlU = 21;
constexpr std::uint8_t ctrlV = 22;
constexpr std::uint8_t ctrlZ = 26;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t ctrlBackslash = 28;
constexpr std::uint8_t ctrlRightBracket = 29;
constexpr std::uint8_t ctrlCaret = 30;
constexpr std::uint8_t ctrlUnderscore = 31;
constexpr std::uint8_t ctrlBackspace = 127;
// A keyboard's character 253 is dropped everywhere.
constexpr std::uint8_t dropped = 253;

// Extended codes (second byte of a two-byte key text).
namespace code {
constexpr std::uint8_t ctrl2 = 3;
constexpr std::uint8_t shiftTab = 15;
constexpr std::uint8_t altQ = 16;  // Alt-Q W E R T Y U I O P: 16 to 25
constexpr std::uint8_t altA = 30;  // Alt-A S D F G H J K L: 30 to 38
constexpr std::uint8_t altZ = 44;  // Alt-Z X C V B N M: 44 to 50
constexpr std::uint8_t f1 = 59;    // F1 to F10: 59 to 68
constexpr std::uint8_t home = 71;
constexpr std::uint8_t up = 72;
constexpr std::uint8_t pageUp = 73;
constexpr std::uint8_t left = 75;
constexpr std::uint8_t right = 77;
constexpr std::uint8_t end = 79;
constexpr std::uint8_t down = 80;
constexpr std::uint8_t pageDown = 81;
constexpr std::uint8_t insert = 82;
constexpr std::uint8_t del = 83;
constexpr std::uint8_t shiftF1 = 84;  // Shift-F1 to Shift-F10: 84 to 93
constexpr std::uint8_t ctrlF1 = 94;   // Ctrl-F1 to Ctrl-F10: 94 to 103
constexpr std::uint8_t altF1 = 104;   // Alt-F1 to Alt-F10: 104 to 113
constexpr std::uint8_t ctrlPrintScreen = 114;
constexpr std::uint8_t ctrlLeft = 115;
constexpr std::uint8_t ctrlRight = 116;
constexpr std::uint8_t ctrlEnd = 117;
constexpr std::uint8_t ctrlPageDown = 118;
constexpr std::uint8_t ctrlHome = 119;
constexpr std::uint8_t alt1 = 120;  // Alt-1 to Alt-9, Alt-0, Alt-minus, Alt-equals: 120 to 131
constexpr std::uint8_t altMinus = 130;
constexpr std::uint8_t altEquals = 131;
constexpr std::uint8_t ctrlPageUp = 132;
constexpr std::uint8_t f11 = 133;
constexpr std::uint8_t f12 = 134;
constexpr std::uint8_t shiftF11 = 135;
constexpr std::uint8_t shiftF12 = 136;
constexpr std::uint8_t ctrlF11 = 137;
constexpr std::uint8_t ctrlF12 = 138;
constexpr std::uint8_t altF11 = 139;
constexpr std::uint8_t altF12 = 140;

// The codes that come in runs, first to last.
struct Range {
  std::uint8_t first;
  std::uint8_t last;
  constexpr bool contains(std::uint8_t c) const { return c >= first && c <= last; }
};
// The Alt-letters, one run for each of the keyboard's letter rows, in the order of the row.
constexpr std::string_view letterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr Range altLetterRows[] = {{altQ, altQ + 9}, {altA, altA + 8}, {altZ, altZ + 6}};
constexpr Range functionKeys{f1, f1 + 9};                  // F1 to F10
constexpr Range modifiedFunctionKeys{shiftF1, altF1 + 9};  // Shift-, Ctrl- and Alt-F1 to F10
constexpr Range altDigits{alt1, altEquals};                // Alt-1 to Alt-0, Alt-minus, Alt-equals
}  // namespace code

inline Text character(std::uint8_t c) { return Text(1, static_cast<char>(c)); }
inline Text extended(std::uint8_t c) { return Text{'\0', static_cast<char>(c)}; }
inline bool isExtended(const Text& keyText) { return keyText.size() == 2 && keyText[0] == '\0'; }

// The key text of a key name of the table ("Enter", "Ctrl-Left", "Alt-Q", "F12"); std::nullopt
// for a name it lacks.
std::optional<Text> textOfName(std::string_view name);
// The name of a key text of the table ("Ctrl-Left"); std::nullopt for any other text. The names
// are for tests and messages, never for the screen.
std::optional<std::string_view> nameOf(std::string_view keyText);

}  // namespace kunnat::runtime::key

namespace kunnat::runtime {

// True for a key text a key source may deliver: one byte other than 0 and 253, or 0 and an
// extended code that the table names.
bool isValidKeyText(std::string_view keyText);

}  // namespace kunnat::runtime
