// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keyboard's rules for named keys and modifiers, as the key decoder applies them: which
// key text a key with Shift, Ctrl or Alt gives, and which combinations give nothing. Knows nothing
// of the bytes a terminal sends; that is the decoder's part.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  // A modifier the PC keyboard lacks: no key text at all.
  bool foreign = false;
};

// xterm's modifier parameter: 1 plus the bits Shift 1, Alt 2, Ctrl 4, Meta 8 (Meta counts as Alt).
// The kitty protocol calls 8 Super and adds Hyper 16 and Meta 32, which are foreign, and Caps Lock
// 64 and Num Lock 128, which do not change the key.
Modifiers modifiersFromParameter(int parameter);

enum class NamedKey {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  home,
  up,
  pageUp,
  left,
  right,
  end,
  down,
  pageDown,
  insert,
  del,
  keypadCentre,
  printScreen,
};

NamedKey functionKey(int number);

// In every function below an empty text means the combination is dropped.

// Alt wins over Shift and Ctrl over Shift, as on the PC keyboard; Ctrl with Alt has no code.
Text namedKeyText(NamedKey key, Modifiers modifiers);

// A key reported by the character it types (modifyOtherKeys, CSI u, an Esc prefix): Ctrl-letters
// become control characters, Alt-letters and Alt-digits their extended codes, 9 with Shift is
// Shift-Tab, 13 with Ctrl is Ctrl-Enter, and 127 is the Backspace key (8; with Ctrl 127).
Text characterKeyText(char32_t character, Modifiers modifiers);

// A typed printable character: its code page 437 byte. Dropped are the characters code page 437
// lacks, the character 253, and the glyphs code page 437 shows for 1 to 31 and 127, which as keys
// would be control keys (a typed heart would be Ctrl-C).
Text typedCharacterText(char32_t character);

// A key the kitty keyboard protocol reports by a code of the Unicode private-use area, as it does
// for the keys with neither a character nor a legacy form: the keypad's keys, Print Screen, the
// lock keys, F13 and on. Only the keypad and Ctrl-PrtSc have PC key texts; the rest is dropped.
Text privateUseKeyText(char32_t code, Modifiers modifiers);
bool isPrivateUseCode(char32_t code);

// The key text of a terminfo key capability (empty for a key the PC keyboard lacks); std::nullopt
// when the name is not one the decoder knows.
std::optional<Text> terminfoKeyText(std::string_view name);
// The terminfo capability names whose strings the decoder understands, for whoever loads terminfo.
std::vector<std::string> terminfoKeyNames();

}  // namespace kunnat::runtime
