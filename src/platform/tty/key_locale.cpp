/*
 * Sets the key decoder's options from the current locale: UTF-8, or a table giving each high byte
 * its character.
 */
#include "platform/tty/key_locale.hpp"

#include <langinfo.h>

#include <cwchar>
#include <string_view>

namespace kunnat::terminal {

void useLocaleEncoding(KeyDecoderOptions& options) {
  options.utf8 = std::string_view(::nl_langinfo(CODESET)) == "UTF-8";
  options.singleByteCharacters = KeyDecoderOptions::latin1();
  if (options.utf8) return;
  for (int byte = 0x80; byte <= 0xff; ++byte) {
    std::mbstate_t state{};
    wchar_t character = 0;
    char input = static_cast<char>(byte);
    // A byte that is no whole character by itself keeps its latin1() entry.
    if (std::mbrtowc(&character, &input, 1, &state) == 1) {
      options.singleByteCharacters[static_cast<std::size_t>(byte)] =
          static_cast<char32_t>(character);
    }
  }
}

}  // namespace kunnat::terminal
