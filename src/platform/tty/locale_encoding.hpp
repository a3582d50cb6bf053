// SPDX-License-Identifier: GPL-3.0-or-later
// How the locale encodes characters: those typed, for the key decoder's options, and the glyphs
// sent, for the display. UTF-8, or one byte a character as the C library reads and writes it.
// Reads the process's current LC_CTYPE (the caller has run setlocale); never sets it.
#pragma once

#include "runtime/keyboard/key_decoder.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::platform {

// True when the current LC_CTYPE encodes characters in UTF-8.
bool localeIsUtf8();

// Sets options.utf8 and options.singleByteCharacters from the current LC_CTYPE. A byte that the
// locale cannot read alone is taken as Latin-1.
void useLocaleEncoding(runtime::KeyDecoderOptions& options);

// UTF-8 when the locale is, otherwise the locale's own multibyte form where it has the glyph,
// else a plain ASCII stand-in.
runtime::GlyphEncoder glyphEncoderForLocale();

}  // namespace kunnat::platform
