// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/municipality_load.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <vector>

#include "loading/adif_record.hpp"
#include "support/fakes.hpp"

namespace kunnat::loading {
namespace {

using support::rowOf;

// The console and state last for one test, so a second load() in it runs on what the first left
// behind.
class MunicipalityLoadTest : public ::testing::Test {
 protected:
  // The digit names the file, 6 giving OHC6.DAT; the result is false when that file is not found.
  bool load(const char* digit) {
    state.districtDigit = digit;
    return loadMunicipalities(fake.console, state);
  }
  // Slots count from 1, so slot(1) is municipalities[0]; n must be at least 1.
  Text slot(int n) const { return state.municipalities[static_cast<std::size_t>(n - 1)]; }

  support::FakeConsole fake;
  ProgramState state;
};

TEST_F(MunicipalityLoadTest, FillsSlotsUpToTheTerminatorAndReadsNoFurther) {
  fake.files.write("OHC6.DAT", "601Kaskinen\r\n  602Korsn\x84s  \r\n\r\n*\r\n699Never\r\n");
  ASSERT_TRUE(load("6"));
  EXPECT_EQ(slot(1), "601Kaskinen");
  EXPECT_EQ(slot(2), "602Korsn\x84s");  // leading and trailing blanks go
  EXPECT_EQ(slot(3), "");               // an empty line is an empty entry
  EXPECT_EQ(slot(4), "*");
  // The terminator takes a slot itself; the empty one after it shows that 699Never was not stored.
  EXPECT_EQ(slot(5), "");
  EXPECT_TRUE(fake.display.frames.empty());  // no key is waited for
}

// A second district's load overwrites only the slots it reads, and ends the table after them:
// at its terminator, or where its file ends without one.
TEST(MunicipalityLoad, ASecondDistrictEndsTheTableAfterItsOwnEntries) {
  // The first load leaves 601A, 602B, 603C, 604D and the terminator. OHC4 puts its own terminator
  // in slot 2, so 603C stays behind it; OHC5 has none, so the loader must write one in slot 3,
  // over 603C.
  const struct {
    const char* name;
    Text file;
    std::vector<Text> firstSlots;
  } cases[] = {
      {"OHC4.DAT", "401D\r\n*\r\n", {"401D", "*", "603C"}},  // 603C left behind, past the end
      {"OHC5.DAT", "501E\r\n502F", {"501E", "502F", "*"}},
  };
  for (const auto& c : cases) {
    support::FakeConsole fake;
    fake.files.write("OHC6.DAT", "601A\r\n602B\r\n603C\r\n604D\r\n*\r\n");
    fake.files.write(c.name, c.file);
    ProgramState state;
    state.districtDigit = "6";
    ASSERT_TRUE(loadMunicipalities(fake.console, state));
    // The digit is at index 3 of the name. The state is kept between the two loads, since the
    // leftover slots are what is tested.
    state.districtDigit = Text(1, c.name[3]);
    ASSERT_TRUE(loadMunicipalities(fake.console, state)) << c.name;
    EXPECT_EQ(std::vector<Text>(state.municipalities.begin(), state.municipalities.begin() + 3),
              c.firstSlots)
        << c.name;
  }
}

TEST_F(MunicipalityLoadTest, AtMost120ItemsAreRead) {
  Text file;
  // The terminator is item 126, beyond the limit, and the load succeeds without reaching it.
  for (int i = 1; i <= 125; ++i) file += "M" + std::to_string(i) + "\r\n";
  fake.files.write("OHC9.DAT", file + "*\r\n");
  ASSERT_TRUE(load("9"));
  EXPECT_EQ(slot(1), "M1");
  EXPECT_EQ(slot(120), "M120");
}

TEST_F(MunicipalityLoadTest, MissingFileIsNamedAndAKeyReturnsToTheMenu) {
  state.logPath = "LOKI.TXT";
  fake.keys.type("x5");
  EXPECT_FALSE(load("7"));
  EXPECT_EQ(rowOf(fake.screen, 10), Text(27, ' ') + "Tiedostoa 'OHC7.DAT' Ei l\x94ydy");
  EXPECT_EQ(rowOf(fake.screen, 20), Text(34, ' ') + "<< Enter >>");
  for (const int row : {1, 9, 11, 19, 21, 25}) EXPECT_EQ(rowOf(fake.screen, row), "") << row;
  EXPECT_EQ(fake.display.frames.size(), 1u);
  // One key is taken, and x does as well as Enter; the 5 is left for the next wait.
  EXPECT_EQ(fake.keys.waiting(), 1u);
  EXPECT_EQ(state.logPath, "LOKI.TXT");
}

TEST_F(MunicipalityLoadTest, MissingFileIsToldAtTheEndWithEveryFolderLookedIn) {
  fake.files.folders = {".", "/home/u/.local/share/kunnat", "/usr/share/kunnat"};
  // Each miss waits for a key of its own, though the notice is given once.
  fake.keys.type("xx");
  EXPECT_FALSE(load("7"));
  EXPECT_FALSE(load("7"));  // told once however often it is missed
  EXPECT_EQ(fake.notices.lines(),
            std::vector<std::string>{
                "OHC7.DAT: not found in ., /home/u/.local/share/kunnat, /usr/share/kunnat"});
}

// The shipped files against the table of the ADIF standard they are made from (UTF-8, a row a
// code): every entry of every file is its row, and every valid row is in its file, in code order.
TEST(ShippedMunicipalityFiles, HoldEveryValidCodeOfTheStandardInCodeOrder) {
  std::ifstream table(KUNNAT_MUNICIPALITY_TABLE);
  ASSERT_TRUE(table) << KUNNAT_MUNICIPALITY_TABLE;
  std::array<std::vector<Text>, 10> rows;
  std::string line;
  std::getline(table, line);
  // The cells below are taken by position, so a changed column order must stop the test here.
  ASSERT_EQ(line, "code\tname\tdxcc\tcontained_within\tdeleted");
  while (std::getline(table, line)) {
    std::vector<std::string> columns;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) columns.push_back(cell);
    // getline yields no cell after a final tab, so a row with an empty last column comes out
    // short; resizing keeps columns[4] readable.
    columns.resize(5);
    const std::string& code = columns[0];
    // Three digits also keep code[0] - '0' within the ten lists: 601 goes to rows[6].
    ASSERT_TRUE(code.size() == 3 && std::all_of(code.begin(), code.end(), ::isdigit)) << line;
    if (columns[4] == "true") continue;
    const Text name = cp437FromAdif(columns[1]);
    EXPECT_EQ(name.find('?'), Text::npos) << "no code page 437 letter in " << columns[1];
    rows[static_cast<std::size_t>(code[0] - '0')].push_back(code + name);
  }
  std::array<std::size_t, 10> sizes{};
  for (std::size_t digit = 0; digit < rows.size(); ++digit) {
    std::vector<Text>& expected = rows[digit];
    // Each entry starts with its three digits, so text order is code order.
    std::sort(expected.begin(), expected.end());
    sizes[digit] = expected.size();

    const std::string name = "OHC" + std::to_string(digit) + ".DAT";
    // Binary, so that the loader gets the file's own line ends.
    std::ifstream in(std::string(KUNNAT_EXAMPLES) + "/" + name, std::ios::binary);
    support::FakeConsole fake;
    fake.files.write(name, std::string(std::istreambuf_iterator<char>(in), {}));
    ProgramState state;
    state.districtDigit = std::to_string(digit);
    ASSERT_TRUE(loadMunicipalities(fake.console, state)) << name;
    const auto end = std::find(state.municipalities.begin(), state.municipalities.end(), "*");
    ASSERT_NE(end, state.municipalities.end()) << name << " ends at its terminator";
    EXPECT_EQ(std::vector<Text>(state.municipalities.begin(), end), expected) << name;
  }
  // The counts, 446 in all, catch rows lost from the table and the files together. The largest,
  // 87, is under the loader's limit of 120.
  EXPECT_EQ(sizes, (std::array<std::size_t, 10>{16, 87, 36, 53, 25, 26, 87, 43, 51, 22}));
}

}  // namespace
}  // namespace kunnat::loading
