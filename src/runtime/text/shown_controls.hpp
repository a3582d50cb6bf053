// SPDX-License-Identifier: GPL-3.0-or-later
// A line for standard error with its control bytes shown as \xNN, so that a refused value or a
// path cannot move the cursor, clear the screen or start a sequence on the user's terminal. Only
// the line's bytes are looked at; nothing here knows the locale, the caller says its encoding.
#pragma once

#include <string>
#include <string_view>

namespace kunnat::runtime {

// C0 controls and DEL as \xNN; C1 controls too, as the locale encodes them: in UTF-8 the two
// bytes of U+0080 to U+009F, and a stray byte from 0x80 to 0x9F that begins no character; in a
// single-byte locale each byte from 0x80 to 0x9F. Every other byte is kept, backslashes included.
std::string shownControls(std::string_view line, bool utf8);

}  // namespace kunnat::runtime
