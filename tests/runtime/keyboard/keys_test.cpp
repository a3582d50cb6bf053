// SPDX-License-Identifier: GPL-3.0-or-later
// The table of key names: read both ways, and the one source of which key texts are valid.
#include "runtime/keyboard/keys.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

TEST(KeyNames, NameKeysBothWays) {
  const struct {
    const char* name;
    Text keyText;
  } cases[] = {
      {"Enter", key::character(13)},      {"Bs", key::character(8)},
      {"Ctrl-Bs", key::character(127)},   {"Ctrl-A", key::character(1)},
      {"Ctrl-2", key::extended(3)},       {"Shift-Tab", key::extended(15)},
      {"Alt-Q", key::extended(16)},       {"Alt-M", key::extended(50)},
      {"F1", key::extended(59)},          {"Shift-F10", key::extended(93)},
      {"Ctrl-PrtSc", key::extended(114)}, {"Ctrl-Left", key::extended(115)},
      {"Alt-0", key::extended(129)},      {"Alt-equals", key::extended(131)},
      {"Ctrl-PgUp", key::extended(132)},  {"Alt-F12", key::extended(140)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key::textOfName(c.name), c.keyText) << c.name;
    EXPECT_EQ(key::nameOf(c.keyText), c.name);
  }
  // A second name reads, and the first one names: Ctrl-H is the Backspace key's byte.
  EXPECT_EQ(key::textOfName("Ctrl-H"), key::character(8));
  EXPECT_EQ(key::textOfName("Ctrl-Up"), std::nullopt);
  EXPECT_EQ(key::nameOf("a"), std::nullopt);
}

// Every extended code the table names, and no other, is a valid key text; each name reads back
// to its code.
TEST(KeyNames, TheTableSaysWhichExtendedCodesAreKeys) {
  int named = 0;
  for (int code = 0; code < 256; ++code) {
    const Text keyText = key::extended(static_cast<std::uint8_t>(code));
    const std::optional<std::string_view> name = key::nameOf(keyText);
    EXPECT_EQ(isValidKeyText(keyText), name.has_value()) << code;
    if (!name) continue;
    ++named;
    EXPECT_EQ(key::textOfName(*name), keyText) << *name;
  }
  EXPECT_EQ(named, 105);  // the PC keyboard's extended codes
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(isValidKeyText(key::character(static_cast<std::uint8_t>(byte))),
              byte != 0 && byte != key::dropped)
        << byte;
  }
  EXPECT_FALSE(isValidKeyText(""));
  EXPECT_FALSE(isValidKeyText("ab"));
}

TEST(KeyScript, WritesWhatItReads) {
  const std::string script = "a<Lt><Ctrl-Left><Enter><Alt-Q><x84><Shift-F12>";
  const std::vector<Text> keys = support::keyScript(script);
  EXPECT_EQ(keys.size(), 7u);
  EXPECT_EQ(support::scriptOf(keys), script);
  EXPECT_EQ(testing::PrintToString(support::Key(key::extended(key::code::ctrlLeft))),
            "<Ctrl-Left>");
}

}  // namespace
}  // namespace kunnat::runtime
