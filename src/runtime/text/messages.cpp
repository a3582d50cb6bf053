// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/messages.hpp"

// gettext is the C library's own (glibc), so the pure layer still links nothing else.
#include <libintl.h>

#include <cstddef>

namespace kunnat::runtime {

// Looks up messages through gettext in the program's own domain and puts arguments into the
// resulting patterns. A caller translates first and fills afterwards, so the catalog is searched
// by the pattern and not by the finished text.
const char* tr(const char* msgid) { return ::dgettext(messageDomain, msgid); }

const char* trn(const char* singular, const char* plural, unsigned long n) {
  return ::dngettext(messageDomain, singular, plural, n);
}

std::string fill(std::string_view pattern, std::span<const std::string_view> arguments) {
  std::string out;
  out.reserve(pattern.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    if (pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // A numbered directive leaves next alone, so it does not shift which argument a later plain
    // "%s" takes. With arguments "a" and "b", "%2$s %1$s" gives "b a".
    std::size_t index = next;
    std::size_t j = i + 1;
    std::size_t number = 0;
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
      number = number * 10 + static_cast<std::size_t>(pattern[j] - '0');
      ++j;
    }
    if (j > i + 1 && j + 1 < pattern.size() && pattern[j] == '$' && pattern[j + 1] == 's' &&
        number > 0) {
      index = number - 1;
      i = j + 1;
    } else if (pattern[i + 1] == 's') {
      ++next;
      ++i;
    } else {
      // Not a directive: only the percent sign is copied here, and the following characters go
      // through the loop as usual, so "%d" stays "%d".
      out += '%';
      continue;
    }
    if (index < arguments.size()) out += arguments[index];
  }
  return out;
}

}  // namespace kunnat::runtime
