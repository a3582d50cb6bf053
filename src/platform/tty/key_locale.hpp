// How the locale encodes typed characters, for the key decoder's options: UTF-8, or one byte a
// character as mbrtowc() reads it. Reads the process's current locale; does not set it.
#pragma once

#include "terminal/keyboard/key_decoder.hpp"

namespace kunnat::terminal {

// Sets options.utf8 and options.singleByteCharacters from the current LC_CTYPE. A byte that the
// locale cannot read alone is taken as Latin-1.
void useLocaleEncoding(KeyDecoderOptions& options);

}  // namespace kunnat::terminal
