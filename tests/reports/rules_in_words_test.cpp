// SPDX-License-Identifier: GPL-3.0-or-later
// The rules in force as lines under a map's title: one line for each rule that narrows what counts,
// none for the rest.
#include "reports/rules_in_words.hpp"

#include <gtest/gtest.h>

namespace kunnat::reports {
namespace {

TEST(RulesInWords, EachRuleInForceIsOneLine) {
  EXPECT_TRUE(rulesInWords({}).empty());
  runtime::LogRules rules;
  rules.confirmedWays.ways = runtime::ConfirmedWays::qsl | runtime::ConfirmedWays::eqsl;
  rules.filter.bands = *runtime::bandsFrom("20m, 80m");
  rules.filter.modes = *runtime::modesFrom("phone,FT8");
  rules.filter.since = *runtime::dayFrom("2020-01-01");
  rules.filter.until = *runtime::dayFrom("2024-12-31");
  rules.filter.stations = *runtime::stationsFrom("oh1aa,OH1AA/P");
  EXPECT_EQ(rulesInWords(rules), (std::vector<std::string>{
                                     "Only confirmed contacts count: QSL, eQSL",
                                     "Bands: 80m, 20m",
                                     "Modes: phone, FT8",
                                     "From 2020-01-01 to 2024-12-31",
                                     "Own station: OH1AA, OH1AA/P",
                                 }));
  rules = {};
  rules.filter.since = "20200101";
  EXPECT_EQ(rulesInWords(rules), std::vector<std::string>{"From 2020-01-01 on"});
  rules.filter.since.clear();
  rules.filter.until = "20001231";
  EXPECT_EQ(rulesInWords(rules), std::vector<std::string>{"Up to 2000-12-31"});
}

}  // namespace
}  // namespace kunnat::reports
