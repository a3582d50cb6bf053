// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tty/locale_encoding.hpp"

#include <langinfo.h>

#include <climits>
#include <cwchar>
#include <string>
#include <string_view>

namespace kunnat::platform {

using runtime::GlyphEncoder;
using runtime::KeyDecoderOptions;

bool localeIsUtf8() {
  const std::string_view codeset = ::nl_langinfo(CODESET);
  // The match is exact and case-sensitive: a codeset under another spelling goes down the one-byte
  // paths below.
  return codeset == "UTF-8" || codeset == "utf8";
}

void useLocaleEncoding(KeyDecoderOptions& options) {
  options.utf8 = localeIsUtf8();
  // Filled before the early return, so the table is set in either case and bytes the loop cannot
  // read keep their Latin-1 meaning.
  options.singleByteCharacters = KeyDecoderOptions::latin1();
  if (options.utf8) return;
  for (int byte = 0x80; byte <= 0xff; ++byte) {
    // A fresh state for each byte, else an incomplete sequence would carry over into the next one.
    std::mbstate_t state{};
    wchar_t character = 0;
    char input = static_cast<char>(byte);
    // Only a complete one-byte character counts: in ISO-8859-15, 0xA4 becomes U+20AC. A lead byte
    // gives -2 and an invalid one -1, and neither changes the table.
    if (std::mbrtowc(&character, &input, 1, &state) == 1) {
      options.singleByteCharacters[static_cast<std::size_t>(byte)] =
          static_cast<char32_t>(character);
    }
  }
}

GlyphEncoder glyphEncoderForLocale() {
  if (localeIsUtf8()) return GlyphEncoder::utf8();
  return GlyphEncoder::encodedBy([](char32_t glyph) {
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    // glibc's wchar_t holds Unicode code points, whatever the locale.
    const std::size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(glyph), &state);
    // An empty string marks a glyph the locale cannot encode.
    return length == static_cast<std::size_t>(-1) ? std::string() : std::string(buffer, length);
  });
}

}  // namespace kunnat::platform
