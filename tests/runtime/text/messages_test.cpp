// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/messages.hpp"

#include <gtest/gtest.h>

namespace kunnat::runtime {
namespace {

// A translation may reorder the arguments, and a stray or unknown directive must never read past
// the arguments given.
TEST(Fill, PutsTheArgumentsInInOrderOrByNumber) {
  const struct {
    std::string_view pattern;
    std::string_view expected;
  } cases[] = {
      {"%s: not found in %s", "OHC1.DAT: not found in ., /b"},
      {"%2$s: %1$s", "., /b: OHC1.DAT"},
      {"100%% of %s", "100% of OHC1.DAT"},
      {"%s %s %s", "OHC1.DAT ., /b "},  // a third directive has no argument: left out
      {"%d and %", "%d and %"},         // not a directive of ours: as it stands
      {"%0$s|%3$s", "%0$s|"},           // no argument 0: not a directive; no third: left out
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fill(c.pattern, {"OHC1.DAT", "., /b"}), c.expected) << c.pattern;
  }
}

// Without a catalog bound, or in the C locale, a text is its own msgid.
TEST(Tr, IsTheMsgidWhereNoCatalogTranslatesIt) {
  EXPECT_STREQ(tr("write error: %s"), "write error: %s");
  EXPECT_STREQ(trn("%s contact", "%s contacts", 1), "%s contact");
  EXPECT_STREQ(trn("%s contact", "%s contacts", 2), "%s contacts");
}

}  // namespace
}  // namespace kunnat::runtime
