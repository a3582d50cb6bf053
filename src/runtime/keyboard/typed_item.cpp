// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a typed line into its one item: a quoted item keeps everything up to its closing quote,
// and only blanks may follow that; an unquoted one loses its trailing spaces, and a comma in it
// refuses the whole line, as a second item would. Tabs count as blanks only where blanks are
// skipped, never in the trim of an unquoted item.
#include "runtime/keyboard/typed_item.hpp"

namespace kunnat::runtime {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  return at;
}

}  // namespace

std::optional<Text> typedItem(std::string_view line) {
  const std::size_t start = skipBlanks(line, 0);

  if (start < line.size() && line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    if (close == std::string_view::npos) return Text(line.substr(start + 1));
    if (skipBlanks(line, close + 1) != line.size()) return std::nullopt;
    return Text(line.substr(start + 1, close - start - 1));
  }

  const std::size_t comma = line.find(',', start);
  if (comma != std::string_view::npos) return std::nullopt;
  Text item(line.substr(start));
  const std::size_t last = item.find_last_not_of(' ');
  item.erase(last == Text::npos ? 0 : last + 1);
  return item;
}

}  // namespace kunnat::runtime
