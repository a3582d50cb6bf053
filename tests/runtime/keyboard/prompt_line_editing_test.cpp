// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the entry, each group as a table of key scripts and the item they leave.
#include <gtest/gtest.h>

#include "runtime/keyboard/prompt_line.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

struct EditCase {
  const char* script;  // ends with the Enter the table adds
  Text item;
  int bells = 0;
};

void expectItems(std::initializer_list<EditCase> cases) {
  for (const auto& [script, item, bells] : cases) {
    support::FakeConsole fake;
    fake.keys.type(script);
    fake.keys.type("<Enter>");
    EXPECT_EQ(promptLine(fake.console, ""), item) << script;
    EXPECT_EQ(fake.display.bells + fake.screen.takeBells(), bells) << script;
    EXPECT_EQ(fake.keys.waiting(), 0u) << script;
  }
}

// A leading quote keeps blanks at the end of the item, so that they can be counted.
TEST(EntryCommands, Movement) {
  expectItems({
      {"abc<Left>x", "abx"},
      {"abc<x1D>x", "abx"},
      {"<Left>x", "x"},
      {"abc<Home>x", "xbc"},
      {"abc<Ctrl-K>x", "xbc"},
      {"abc<Home><End>x", "abcx"},
      {"abc<Home><Ctrl-N>x", "abcx"},
      {"abc<Home><Right>x", "axc"},
      {"abc<Home><x1C>x", "axc"},
      {"\"ab<Right><Right>x", "ab  x"},
      {"ab<Right>", "ab"},
  });
}

TEST(EntryCommands, Deletion) {
  expectItems({
      {"abc<Bs>", "ab"},
      {"abc<Home><Bs>", "bc"},
      {"<Bs><Del>", ""},
      {"abc<Left><Left><Del>", "ac"},
      {"abc<Del>", "abc"},
      {"abcd<Left><Left><Left><Ctrl-End>", "a"},
      {"abcd<Left><Left><Left><Ctrl-E>", "a"},
      {"abc<Esc>x", "x"},
      {"abc<Left><Ctrl-U>x", "x"},
  });
}

// Which commands leave insert mode on (the x goes in before the c) and which switch it off
// (the x replaces the first character).
TEST(EntryCommands, InsertAndOverwrite) {
  expectItems({
      {"abc<Left>xyz", "abxyz"},
      {"abc<Left><Ins>x", "abxc"},
      {"abc<Home><Ctrl-R>x", "xabc"},
      {"abc<Home><Ins><Ins>x", "xbc"},
      {"abc<Left><Ins><Home>x", "xbc"},
      {"abc<Left><Ins><Bs>x", "axc"},
      {"abc<Home><Ins><Del>x", "xbc"},
      {"abc<Home><Ins><Ctrl-Enter>x", "xbc"},
      {"abc<Home><Ins><Ctrl-Left>x", "xbc"},
      {"abc<Home><Ins><F1><F12>x", "xabc"},
      {"abc<Home><Ins><Up>x", "xabc", 1},
      {"abc<Home><Ins><Tab>x", "xabc"},
  });
}

TEST(EntryCommands, WordMovesTakeOnlyAsciiLettersAndDigitsAsWordCharacters) {
  expectItems({
      {"abc def<Home><Ctrl-Right><Ins>X", "abc Xdef"},
      {"abc def<Home><Ctrl-F><Ins>X", "abc Xdef"},
      {"abc<Home><Ctrl-Right><Ins>X", "abcX"},
      {"abc  def<Ctrl-Left><Ins>X", "abc  Xdef"},
      {"abc def<Ctrl-B><Ctrl-B><Ins>X", "Xabc def"},
      {"ab9 d-f<Left><Ctrl-Left><Ins>X", "ab9 Xd-f"},
      {"k<x84>pi<Home><Ctrl-Right><Ins>X", "k\x84Xpi"},
      {"ab<x94>cd<Ctrl-Left><Ins>X", "ab\x94Xcd"},
      {"  <Ctrl-Left><Ins>X", "X"},
  });
}

TEST(EntryCommands, TabTypesBlanksToTheNextMultipleOfEight) {
  expectItems({
      {"abc<Tab>x", "abc     x"},
      {"abcdefgh<Tab>x", "abcdefgh        x"},
      {"\"<Tab>x", "       x"},
      {"\"ab<Home><Right><Ins><Tab>x", "       xab"},
      {"\"abcdefghij<Home><Right><Tab>x", "       xij"},
  });
}

TEST(EntryCommands, BeepRowChangesNothing) {
  expectItems({
      {"ab<Ctrl-G><Ctrl-L><x1E><x1F>", "ab", 4},
      {"ab<Up><Down><PgUp><PgDn><Ctrl-Home><Shift-Tab><Alt-Q><Alt-M>", "ab", 8},
      {"ab<F1><F10><F11><F12>", "ab", 0},
      {"a<xFD><x00>b", "ab", 0},
  });
}

TEST(EntryCommands, ControlCharactersJoinTheTextAsCharacters) {
  expectItems({
      {"a<Ctrl-A><Ctrl-D><Ctrl-O><Ctrl-P><Ctrl-Q><Ctrl-S>b",
       "a\x01\x04\x0f\x10\x11\x13"
       "b"},
      {"a<Ctrl-V><Ctrl-Z><Ctrl-Bs>b",
       "a\x16\x1a\x7f"
       "b"},
  });
}

// Typed-ahead characters go in by batches of 16, and a batch that would pass 255 characters is
// refused whole.
TEST(EntryCommands, LengthLimitRefusesTheWholeBatch) {
  const std::string a255(255, 'a');
  const std::string a250(250, 'a');
  const std::string a240(240, 'a');
  expectItems({
      {(a255 + "<End>b").c_str(), a255, 1},
      {(a250 + "bbbbbb").c_str(), a240, 1},
      {(a255 + "<End><Right>").c_str(), a255, 1},
      {(a250 + "<End><Tab>x").c_str(), a250 + "x", 1},
      {(a255 + "<Home>bb").c_str(), "bb" + std::string(253, 'a'), 0},
      {(a255 + "<Home><Ins>b").c_str(), a255, 1},
  });
}

}  // namespace
}  // namespace kunnat::runtime
