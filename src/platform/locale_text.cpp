// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale_text.hpp"

#include <cwchar>

#include "runtime/text/utf8.hpp"

namespace kunnat::platform {

// Decodes the text one character at a time with mbrtowc and appends each as UTF-8, dropping NULs.
std::string utf8FromLocale(std::string_view text) {
  constexpr char32_t replacement = U'\uFFFD';
  std::string out;
  out.reserve(text.size());
  std::mbstate_t state{};
  while (!text.empty()) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
    if (length == 0) {  // a NUL
      text.remove_prefix(1);
      continue;
    }
    // -1 is an invalid sequence, -2 one cut off by the end of the text. Either costs one byte, and
    // the state is reset because it is unusable after an error.
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      runtime::appendUtf8(out, replacement);
      text.remove_prefix(1);
      state = {};
      continue;
    }
    // glibc's wide characters are Unicode whatever the locale.
    runtime::appendUtf8(out, static_cast<char32_t>(character));
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace kunnat::platform
