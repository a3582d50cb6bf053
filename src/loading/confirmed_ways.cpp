// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/confirmed_ways.hpp"

#include "runtime/text/text.hpp"

namespace kunnat::loading {

namespace {

std::string_view trimmed(std::string_view text) {
  // Spaces alone are trimmed, so a tab stays in the word and makes it unknown.
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// Folds A to Z in text only, so lowerWord must already be lower case to match.
bool isWord(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lowerWord[i]) return false;
  }
  return true;
}

}  // namespace

// Ors in one bit per comma-separated word, so order and repeats do not matter: " LOTW, qsl" gives
// lotw and qsl. One unknown word refuses the whole text.
std::optional<ConfirmedWays> confirmedWaysFrom(std::string_view text) {
  ConfirmedWays result;
  // Blank text must return here, before the loop, where an empty word is refused: "qsl," gives
  // std::nullopt.
  if (trimmed(text).empty()) return result;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma the count is npos, which takes all that is left.
    const std::string_view word = trimmed(text.substr(0, comma));
    if (isWord(word, "qsl")) {
      result.ways |= ConfirmedWays::qsl;
    } else if (isWord(word, "lotw")) {
      result.ways |= ConfirmedWays::lotw;
    } else if (isWord(word, "eqsl")) {
      result.ways |= ConfirmedWays::eqsl;
    } else if (isWord(word, "any")) {
      result.ways |= ConfirmedWays::any;
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return result;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace kunnat::loading
