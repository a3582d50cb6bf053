// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/keyboard/key_table.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/keyboard/key_decoder.hpp"
#include "runtime/keyboard/keys.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::runtime {
namespace {

// Maps what a key decoder has recognised to the key text for it. Private-use codes and nearly all
// terminfo names are first reduced to a NamedKey or a character plus modifiers, and then go
// through namedKeyText or characterKeyText, which decide how modifiers combine. An empty Text
// means a known key that yields nothing, while std::nullopt from terminfoKeyText means the name
// itself is not recognised. The functions keep no state: they read constant tables, several of
// which are indexed by position, so the order of their entries is part of their meaning.
constexpr std::uint8_t none = 0;

struct NamedKeyCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Holds for F1 to F10 only, whose codes run consecutively for each modifier: number 3 gives f1 +
// 2, shiftF1 + 2 and so on. F11 and F12 have codes of their own in the table.
constexpr NamedKeyCodes functionKeyCodes(int number) {
  auto offset = static_cast<std::uint8_t>(number - 1);
  using namespace key::code;
  return {static_cast<std::uint8_t>(f1 + offset), static_cast<std::uint8_t>(shiftF1 + offset),
          static_cast<std::uint8_t>(ctrlF1 + offset), static_cast<std::uint8_t>(altF1 + offset)};
}

// Indexed by NamedKey. Shift leaves the cursor block's keys as they are; Ctrl-Up, Ctrl-Down,
// Ctrl-Ins, Ctrl-Del and Alt with a cursor key have no code and are dropped.
constexpr std::array<NamedKeyCodes, 24> namedKeyCodes = {{
    functionKeyCodes(1),
    functionKeyCodes(2),
    functionKeyCodes(3),
    functionKeyCodes(4),
    functionKeyCodes(5),
    functionKeyCodes(6),
    functionKeyCodes(7),
    functionKeyCodes(8),
    functionKeyCodes(9),
    functionKeyCodes(10),
    {key::code::f11, key::code::shiftF11, key::code::ctrlF11, key::code::altF11},
    {key::code::f12, key::code::shiftF12, key::code::ctrlF12, key::code::altF12},
    {key::code::home, key::code::home, key::code::ctrlHome, none},
    {key::code::up, key::code::up, none, none},
    {key::code::pageUp, key::code::pageUp, key::code::ctrlPageUp, none},
    {key::code::left, key::code::left, key::code::ctrlLeft, none},
    {key::code::right, key::code::right, key::code::ctrlRight, none},
    {key::code::end, key::code::end, key::code::ctrlEnd, none},
    {key::code::down, key::code::down, none, none},
    {key::code::pageDown, key::code::pageDown, key::code::ctrlPageDown, none},
    {key::code::insert, key::code::insert, none, none},
    {key::code::del, key::code::del, none, none},
    {none, none, none, none},
    // Print Screen alone is the PC's own print command and Alt with it is SysRq: no key texts.
    {none, none, key::code::ctrlPrintScreen, none},
}};

// The kitty protocol's private-use codes that have a PC key: Print Screen, then the keypad's
// characters (0 to 9 . / * - + Enter = ,) and its cursor keys (Left Right Up Down PgUp PgDn Home
// End Ins Del, and the centre key 5).
constexpr char32_t privateUsePrintScreen = 57361;
constexpr char32_t privateUseKeypadFirst = 57399;
// Indexed by distance from privateUseKeypadFirst, so the order is fixed. The 18 characters cover
// 57399 to 57416, and the cursor keys follow directly at 57417.
constexpr std::u32string_view keypadCharacters = U"0123456789./*-+\r=,";
constexpr char32_t privateUseKeypadCursorFirst = 57417;
// Also indexed by distance: 57417 is Left and 57427, at index 10, the centre key.
constexpr std::array<NamedKey, 11> keypadCursorKeys = {
    NamedKey::left,   NamedKey::right,    NamedKey::up,           NamedKey::down,
    NamedKey::pageUp, NamedKey::pageDown, NamedKey::home,         NamedKey::end,
    NamedKey::insert, NamedKey::del,      NamedKey::keypadCentre,
};

// Alt-letters count along the keyboard's three letter rows.
constexpr std::uint8_t altLetterCode(char32_t letter) {
  // The letter must be a to z, as altCharacterText ensures; the rows are searched in upper case.
  const char upper = static_cast<char>(letter - 'a' + 'A');
  for (std::size_t row = 0; row < std::size(key::code::letterRows); ++row) {
    std::size_t at = key::code::letterRows[row].find(upper);
    if (at != std::string_view::npos) {
      // The codes within a row are consecutive, so the letter at position 1 of its row gets the
      // row's first code plus 1.
      return static_cast<std::uint8_t>(key::code::altLetterRows[row].first + at);
    }
  }
  return none;
}

// A code of none becomes an empty text, which the decoder does not queue.
Text extendedOrDropped(std::uint8_t code) { return code == none ? Text{} : key::extended(code); }

Text altCharacterText(char32_t c) {
  // Folding the case gives Alt-Shift-A the same code as Alt-A.
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') return key::extended(altLetterCode(c));
  if (c >= '1' && c <= '9')
    return key::extended(static_cast<std::uint8_t>(key::code::alt1 + c - '1'));
  // 0 follows 9 in the codes, as on the digit row: 9 gives alt1 + 8 and 0 gives alt1 + 9.
  if (c == '0') return key::extended(key::code::alt1 + 9);
  if (c == '-') return key::extended(key::code::altMinus);
  if (c == '=') return key::extended(key::code::altEquals);
  return {};
}

// A letter of either case gives its place in the alphabet, so Ctrl-C is 3. The other cases cover
// characters that share a control key, whether they come as the plain or the shifted character of
// that key.
Text ctrlCharacterText(char32_t c) {
  if (c >= 'a' && c <= 'z') return key::character(static_cast<std::uint8_t>(c - 'a' + 1));
  if (c >= 'A' && c <= 'Z') return key::character(static_cast<std::uint8_t>(c - 'A' + 1));
  switch (c) {
    // The same key text that the decoder gives a raw zero byte.
    case '2':
    case '@':
    case ' ':
      return key::extended(key::code::ctrl2);
    case '[':
    case 27:
      return key::character(key::escape);
    case '\\':
      return key::character(key::ctrlBackslash);
    case ']':
      return key::character(key::ctrlRightBracket);
    case '6':
    case '^':
      return key::character(key::ctrlCaret);
    case '-':
    case '_':
      return key::character(key::ctrlUnderscore);
    case 13:
      return key::character(key::ctrlEnter);
    case 8:
    case 127:
      return key::character(key::ctrlBackspace);
    default:
      return {};  // Ctrl-Tab, Ctrl with a digit or punctuation
  }
}

struct TerminfoName {
  std::string_view name;
  NamedKey key;
};

// These names must match in full and carry no modifiers; case matters, as kend is End and kEND is
// Shift-End.
constexpr std::array<TerminfoName, 17> plainTerminfoNames = {{
    {"khome", NamedKey::home},
    {"kcuu1", NamedKey::up},
    {"kpp", NamedKey::pageUp},
    {"kcub1", NamedKey::left},
    {"kcuf1", NamedKey::right},
    {"kend", NamedKey::end},
    {"kcud1", NamedKey::down},
    {"knp", NamedKey::pageDown},
    {"kich1", NamedKey::insert},
    {"kdch1", NamedKey::del},
    {"kb2", NamedKey::keypadCentre},
    {"ka1", NamedKey::home},
    {"ka3", NamedKey::pageUp},
    {"kc1", NamedKey::end},
    {"kc3", NamedKey::pageDown},
    // A vt220's Find and Select stand where a PC keyboard has Home and End.
    {"kfnd", NamedKey::home},
    {"kslt", NamedKey::end},
}};

// xterm's names for modified cursor keys: the stem, then nothing (Shift) or the modifier
// parameter 2 to 8 (kLFT5 is Ctrl-Left).
constexpr std::array<TerminfoName, 10> modifiedTerminfoStems = {{
    {"kHOM", NamedKey::home},
    {"kUP", NamedKey::up},
    {"kPRV", NamedKey::pageUp},
    {"kLFT", NamedKey::left},
    {"kRIT", NamedKey::right},
    {"kEND", NamedKey::end},
    {"kDN", NamedKey::down},
    {"kNXT", NamedKey::pageDown},
    {"kIC", NamedKey::insert},
    {"kDC", NamedKey::del},
}};

// terminfo numbers the function keys on from kf13 by groups of twelve: Shift, Ctrl, Ctrl-Shift,
// Alt, Alt-Shift; the modifier parameter of each group.
constexpr std::array<int, 6> functionKeyGroupParameters = {1, 2, 5, 6, 3, 4};
constexpr int lastTerminfoFunctionKey = 63;

// Accepts one or two decimal digits and nothing else, so the result is at most 99 and cannot
// overflow.
std::optional<int> parseNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int n = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return std::nullopt;
    n = n * 10 + (d - '0');
  }
  return n;
}

}  // namespace

// The parameter is one more than the sum of the modifier bits: 5 is 4 + 1, Ctrl, and 6 is 4 + 1 +
// 1, Ctrl-Shift. Bits above 32, such as kitty's Caps Lock and Num Lock, are ignored, so 69 (64 + 4
// + 1) is still Ctrl.
Modifiers modifiersFromParameter(int parameter) {
  constexpr int shiftBit = 1;
  constexpr int altBit = 2;
  constexpr int ctrlBit = 4;
  constexpr int metaBit = 8;  // kitty's Super
  constexpr int kittyHyperBit = 16;
  constexpr int kittyMetaBit = 32;
  // A parameter of 0 means no modifiers; subtracting 1 from it would give -1, which has every bit
  // set.
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {.shift = (bits & shiftBit) != 0,
          .alt = (bits & (altBit | metaBit)) != 0,
          .ctrl = (bits & ctrlBit) != 0,
          .foreign = (bits & (kittyHyperBit | kittyMetaBit)) != 0};
}

// Relies on NamedKey beginning with F1 to F12 in order. The number is not checked, so callers must
// keep it within 1 to 12.
NamedKey functionKey(int number) { return static_cast<NamedKey>(number - 1); }

Text namedKeyText(NamedKey key, Modifiers modifiers) {
  const NamedKeyCodes& codes = namedKeyCodes[static_cast<std::size_t>(key)];
  // The table has no column for these combinations, so the key is dropped rather than taken for a
  // simpler one. Shift beside Alt or Ctrl is merely ignored: Ctrl-Shift-F1 gives the code of
  // Ctrl-F1.
  if (modifiers.foreign || (modifiers.alt && modifiers.ctrl)) return {};
  if (modifiers.alt) return extendedOrDropped(codes.alt);
  if (modifiers.ctrl) return extendedOrDropped(codes.ctrl);
  if (modifiers.shift) return extendedOrDropped(codes.shift);
  return extendedOrDropped(codes.plain);
}

// Without Alt or Ctrl, Shift changes only Tab.
Text characterKeyText(char32_t character, Modifiers modifiers) {
  if (modifiers.foreign || (modifiers.alt && modifiers.ctrl)) return {};
  if (modifiers.alt) return altCharacterText(character);
  if (modifiers.ctrl) return ctrlCharacterText(character);
  switch (character) {
    case 0:
      return key::extended(key::code::ctrl2);
    case 9:
      return modifiers.shift ? key::extended(key::code::shiftTab) : key::character(key::tab);
    case 8:
    case 127:
      return key::character(key::backspace);
    default:
      // Enter (13) and Esc (27) from CSI u sequences pass here as their own bytes;
      // typedCharacterText would drop them.
      if (character < 32) return key::character(static_cast<std::uint8_t>(character));
      return typedCharacterText(character);
  }
}

Text typedCharacterText(char32_t character) {
  if (character < 32 || character == 127) return {};
  std::optional<std::uint8_t> byte = cp437FromUnicode(character);
  // CP437 also has glyphs at 1 to 31 and at 127. Such a byte would read as a control key, 1 as
  // Ctrl-A for instance, so it is refused even when the character has a CP437 place.
  if (!byte || *byte < 32 || *byte == 127 || *byte == key::dropped) return {};
  return key::character(*byte);
}

bool isPrivateUseCode(char32_t code) { return code >= 0xe000 && code <= 0xf8ff; }

Text privateUseKeyText(char32_t code, Modifiers modifiers) {
  if (code == privateUsePrintScreen) return namedKeyText(NamedKey::printScreen, modifiers);
  // Keypad Enter, 57414, gives index 15, the carriage return, and so acts as the main Enter key
  // with the same modifiers.
  if (code >= privateUseKeypadFirst && code - privateUseKeypadFirst < keypadCharacters.size()) {
    return characterKeyText(keypadCharacters[code - privateUseKeypadFirst], modifiers);
  }
  if (code >= privateUseKeypadCursorFirst &&
      code - privateUseKeypadCursorFirst < keypadCursorKeys.size()) {
    return namedKeyText(keypadCursorKeys[code - privateUseKeypadCursorFirst], modifiers);
  }
  return {};
}

// The two failures differ for the decoder's constructor: std::nullopt leaves the sequence out of
// its map, while an empty text is stored and makes the sequence a dropped key. So kUP5, Ctrl-Up,
// is recognised and swallowed.
std::optional<Text> terminfoKeyText(std::string_view name) {
  if (name == "kcbt") return key::extended(key::code::shiftTab);
  if (name == "kent") return key::character(key::enter);
  if (name.starts_with("kf")) {
    std::optional<int> number = parseNumber(name.substr(2));
    if (!number || *number < 1 || *number > lastTerminfoFunctionKey) return std::nullopt;
    // For kf29, 28 / 12 is group 2, whose parameter 5 is Ctrl, and 28 % 12 + 1 is 5: Ctrl-F5. The
    // limit of 63 keeps the group at 5 or below, within the table.
    int group = (*number - 1) / 12;
    return namedKeyText(functionKey((*number - 1) % 12 + 1),
                        modifiersFromParameter(functionKeyGroupParameters[group]));
  }
  for (const TerminfoName& entry : plainTerminfoNames) {
    if (entry.name == name) return namedKeyText(entry.key, {});
  }
  for (const TerminfoName& stem : modifiedTerminfoStems) {
    if (!name.starts_with(stem.name)) continue;
    std::string_view suffix = name.substr(stem.name.size());
    int parameter = 2;
    if (!suffix.empty()) {
      std::optional<int> number = parseNumber(suffix);
      // No stem is the beginning of another, so a bad suffix settles that the name is unknown.
      if (!number || *number < 2 || *number > 8) return std::nullopt;
      parameter = *number;
    }
    return namedKeyText(stem.key, modifiersFromParameter(parameter));
  }
  return std::nullopt;
}

// Lists the names worth looking up in terminfo. It must keep step with terminfoKeyText, except for
// kbs, which that function does not know: the decoder reads it to learn which byte Backspace
// sends.
std::vector<std::string> terminfoKeyNames() {
  std::vector<std::string> names = {"kbs", "kcbt", "kent"};
  for (int n = 1; n <= lastTerminfoFunctionKey; ++n) names.push_back("kf" + std::to_string(n));
  for (const TerminfoName& entry : plainTerminfoNames) names.emplace_back(entry.name);
  for (const TerminfoName& stem : modifiedTerminfoStems) {
    names.emplace_back(stem.name);
    // Starts at 3 because the bare stem already stands for parameter 2, Shift.
    for (int parameter = 3; parameter <= 8; ++parameter) {
      names.push_back(std::string(stem.name) + std::to_string(parameter));
    }
  }
  return names;
}

}  // namespace kunnat::runtime
