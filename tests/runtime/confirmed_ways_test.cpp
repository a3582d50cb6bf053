// SPDX-License-Identifier: GPL-3.0-or-later
// The values KUNNAT_CONFIRMED and --confirmed take.
#include "runtime/confirmed_ways.hpp"

#include <gtest/gtest.h>

namespace kunnat::runtime {
namespace {

using Ways = ConfirmedWays;

TEST(ConfirmedWaysSetting, ListsOfTheThreeWaysInAnyCaseAndNothingElse) {
  const struct {
    std::string_view text;
    // An empty optional means the text is refused; 0 is an accepted answer, given for empty or
    // blank text, with no way chosen.
    std::optional<std::uint8_t> ways;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"qsl", Ways::qsl},
      {"LoTW", Ways::lotw},
      {"EQSL", Ways::eqsl},
      {"any", Ways::any},
      {"qsl,lotw", Ways::qsl | Ways::lotw},
      {" lotw , eqsl ", Ways::lotw | Ways::eqsl},
      {"qsl,any", Ways::any},
      {"qsl,qsl", Ways::qsl},
      {"yes", std::nullopt},
      {"qsl;lotw", std::nullopt},
      {"qsl,", std::nullopt},
      {",qsl", std::nullopt},
      {"qsl lotw", std::nullopt},
      {"card", std::nullopt},
      {"1", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<ConfirmedWays> ways = confirmedWaysFrom(c.text);
    // Both sides must agree on accepting the text before a value is read, so *c.ways below holds
    // one whenever ways does; a mismatch ends the whole test here, with the later rows not run.
    ASSERT_EQ(ways.has_value(), c.ways.has_value()) << "'" << c.text << "'";
    if (ways) {
      EXPECT_EQ(ways->ways, *c.ways) << "'" << c.text << "'";
    }
  }
}

}  // namespace
}  // namespace kunnat::runtime
