// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/keyboard/typed_item.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kunnat::runtime {
namespace {

struct ItemCase {
  const char* line;
  std::optional<Text> item;  // nullopt: refused with "Redo from start"
};

TEST(TypedItem, CutsALineIntoItsOneItemOrRefusesIt) {
  const ItemCase cases[] = {
      {"abc", "abc"},
      {"   abc   ", "abc"},
      {"", ""},
      {"   ", ""},
      {"\t \t", ""},
      {"a,b", std::nullopt},
      {"ab,", std::nullopt},
      {",", std::nullopt},
      {"\"a,b\"", "a,b"},
      {"  \"a b\"  \t", "a b"},
      {"\"ab\"c", std::nullopt},
      {"\"ab\" ,", std::nullopt},
      {"\"a, b  ", "a, b  "},  // no closing quote: the rest of the line, blanks and all
      {"\"\"", ""},
      {"ab\"c", "ab\"c"},  // a quote inside an unquoted item is an ordinary character
      {"a b\t", "a b\t"},  // only spaces are trimmed from the end of an unquoted item
      {"\tKunta \x84\x94", "Kunta \x84\x94"},
      {"AbC", "AbC"},
  };
  for (const auto& [line, item] : cases) {
    EXPECT_EQ(typedItem(line), item) << '[' << line << ']';
  }
}

}  // namespace
}  // namespace kunnat::runtime
