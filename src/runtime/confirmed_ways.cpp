// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/confirmed_ways.hpp"

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

// Builds one bit mask by eating the text from the front, an item per pass, and gives up at the
// first word it does not know.
std::optional<ConfirmedWays> confirmedWaysFrom(std::string_view text) {
  ConfirmedWays result;
  if (trimBlanks(text).empty()) return result;
  constexpr struct {
    std::string_view word;
    std::uint8_t ways;
  } words[] = {{"qsl", ConfirmedWays::qsl},
               {"lotw", ConfirmedWays::lotw},
               {"eqsl", ConfirmedWays::eqsl},
               {"any", ConfirmedWays::any}};
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = trimBlanks(text.substr(0, comma));
    bool known = false;
    for (const auto& w : words) {
      if (equalsIgnoringCase(item, w.word)) {
        result.ways |= w.ways;
        known = true;
      }
    }
    // An empty item matches no word, so "qsl," is refused whole, while "qsl, EQSL" gives 1 | 4 =
    // 5.
    if (!known) return std::nullopt;
    if (comma == std::string_view::npos) return result;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace kunnat::runtime
