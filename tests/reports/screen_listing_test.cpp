// SPDX-License-Identifier: GPL-3.0-or-later
// Scenarios of the screen listing against the in-memory screen. A frame is presented at every key
// wait, so each frame is one listing page as the user sees it.
#include "reports/screen_listing.hpp"

#include <gtest/gtest.h>

#include "reports/district.hpp"
#include "support/fakes.hpp"

namespace kunnat::support {
namespace {

using Frame = std::vector<Text>;

using support::rowOfFrame;

// Runs the listing to its end on keys typed beforehand and returns one frame for each key taken. A
// script with too few keys ends in ScriptExhausted, and one with too many fails the check on
// waiting keys, so the script's length also tests the number of pauses.
std::vector<Frame> listing(const loading::ProgramState& state, std::string_view keys) {
  FakeConsole fake;
  fake.keys.type(keys);
  reports::showListing(fake.console, state);
  EXPECT_EQ(fake.keys.waiting(), 0u) << "every key of the script is taken";
  return fake.display.frames;
}

const Text rule(68, '-');

// Three records match but only two municipalities are worked, so the summary says 2. The later
// record of 601 replaces the earlier one, and 699 is not in the table, so its record counts for
// nothing.
TEST(ScreenListing, ShowsTheLastMatchOfEachMunicipalityAndCountsItOnce) {
  const auto state =
      district({"601Alaj\x84rvi", "602Alavus", "603Ilmajoki"},
               {
                   logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", "601"),
                   logLine("150391", "0800", "OH6BBB/P", "59", "57", "432", "SSB", "603"),
                   logLine("020290", "1300", "OH6CCC", "599", "599", "3.5", "RTTY", "601"),
                   logLine("030390", "1400", "OH6DDD", "599", "599", "144", "CW", "699"),
               });
  const auto frames = listing(state, "<Enter>");
  ASSERT_EQ(frames.size(), 1u);
  const Frame& page = frames[0];
  // The mode column holds three characters, so RTTY is cut to RTT.
  EXPECT_EQ(rowOfFrame(page, 1),
            "601  Alaj\x84rvi                OH6CCC         020290    3.5  RTT");
  EXPECT_EQ(rowOfFrame(page, 2), "602  Alavus");
  EXPECT_EQ(rowOfFrame(page, 3), "603  Ilmajoki                OH6BBB/P       150391    432  SSB");
  EXPECT_EQ(rowOfFrame(page, 4), "");
  // The last municipality has a match, which leaves row 4 blank before the rule. After a last row
  // without a match the rule follows directly.
  EXPECT_EQ(rowOfFrame(page, 5), rule);
  EXPECT_EQ(rowOfFrame(page, 6), "");
  EXPECT_EQ(rowOfFrame(page, 7), "Workittuja kuntia yht.  2  kpl              >>>> Enter <<<<");
  EXPECT_EQ(rowOfFrame(page, 8), "");
}

TEST(ScreenListing, LongNamesAreWipedUnderAMatchAndWrapPastColumnSeventyFive) {
  const Text thirty = "Abcdefghijklmnopqrstuvwxyz1234";  // columns 6 to 35
  const Text sixtyFive = thirty + thirty + "VWXYZ";      // columns 6 to 70
  // From column 6 this name would end at column 81, so it moves whole to the next row and starts
  // there at column 1.
  const Text seventySix(76, 'n');
  const auto state =
      district({"611" + thirty, "612" + thirty, "613" + sixtyFive, "614" + seventySix},
               {
                   logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", "611"),
                   logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", "613"),
               });
  const auto frames = listing(state, "x");
  ASSERT_EQ(frames.size(), 1u);
  const Frame& page = frames[0];
  const Text match = "OH6AAA         010190    144  FM";
  // The match is written from column 30, so the name keeps its first 24 characters, columns 6 to
  // 29, and loses the rest.
  EXPECT_EQ(rowOfFrame(page, 1), "611  " + thirty.substr(0, 24) + match);
  EXPECT_EQ(rowOfFrame(page, 2), "612  " + thirty);
  // Columns 62 to 65 are the wipe's blanks, 66 on keep the name.
  EXPECT_EQ(rowOfFrame(page, 3), "613  " + sixtyFive.substr(0, 24) + match + "    " + "VWXYZ");
  EXPECT_EQ(rowOfFrame(page, 4), "614");
  EXPECT_EQ(rowOfFrame(page, 5), seventySix);
  // The moved name takes a row of its own, so four municipalities fill five rows and the rule
  // lands on the sixth.
  EXPECT_EQ(rowOfFrame(page, 6), rule);
}

TEST(ScreenListing, EmptyEntriesTakeARowAndNeverMatch) {
  const auto state =
      district({"601Alaj\x84rvi", "", "603Ilmajoki"},
               {logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", "601")});
  // The frame is copied out because the vector returned by listing is gone after this statement.
  const Frame page = listing(state, "x").at(0);
  EXPECT_EQ(rowOfFrame(page, 1),
            "601  Alaj\x84rvi                OH6AAA         010190    144  FM");
  EXPECT_EQ(rowOfFrame(page, 2), "");
  EXPECT_EQ(rowOfFrame(page, 3), "603  Ilmajoki");
  // Three rows and no match on the last of them: the summary is on row 6, where a match on row 3
  // would put it on row 7.
  EXPECT_EQ(rowOfFrame(page, 6), "Workittuja kuntia yht.  1  kpl              >>>> Enter <<<<");
}

TEST(ScreenListing, SummaryOfAnEmptyDistrictStandsOnRowsTwoAndFour) {
  const Frame page = listing(district({}, {}), "x").at(0);
  EXPECT_EQ(rowOfFrame(page, 1), "");
  EXPECT_EQ(rowOfFrame(page, 2), rule);
  EXPECT_EQ(rowOfFrame(page, 3), "");
  EXPECT_EQ(rowOfFrame(page, 4), "Workittuja kuntia yht.  0  kpl              >>>> Enter <<<<");
}

// Twelve of fourteen municipalities are worked. The count keeps two blanks on each side whatever
// its width, so a second digit moves the rest of the line one column to the right.
TEST(ScreenListing, CountOfTwelveStandsWithTwoBlanksEachSide) {
  auto entries = numberedEntries(14);
  std::vector<Text> records;
  for (int i = 1; i <= 12; ++i) {
    // Twice each, so a count of matches instead of municipalities would show 24.
    for (int k = 0; k < 2; ++k) {
      records.push_back(
          logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", numberOf(i)));
    }
  }
  const Frame page = listing(district(entries, records), "x").at(0);
  // The last two municipalities are unworked, so the rule follows on row 15 and the summary on row
  // 17.
  EXPECT_EQ(rowOfFrame(page, 17), "Workittuja kuntia yht.  12  kpl              >>>> Enter <<<<");
}

// Pages of 19 rows: the pause comes when a 20th row would be needed, and each later page again
// starts on row 1. A match on a page's last row puts the pause lines one row lower.
struct PagingCase {
  int municipalities;
  // False leaves out the terminator, so the listing has to stop at the end of the table by itself.
  bool terminated;
  std::vector<std::pair<int, int>> pages;  // first and last municipality of each page
  // The last municipality is worked in each case, so this is the number of rows on the last page
  // plus four: 19 gives 23, and the six rows of 115 to 120 give 10.
  int summaryRow;                          // row of "Workittuja ..." on the last page
};

void PrintTo(const PagingCase& c, std::ostream* os) {
  *os << c.municipalities << " municipalities";
}

class ScreenListingPages : public ::testing::TestWithParam<PagingCase> {};

TEST_P(ScreenListingPages, PausesEveryNineteenRows) {
  const PagingCase& c = GetParam();
  // The last municipality is worked: a full table must reach its slot 120.
  const Text last = numberOf(c.municipalities);
  const auto state = district(
      numberedEntries(c.municipalities),
      {logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", last)}, c.terminated);
  // One key for each page: the earlier ones answer the pauses and the last one the summary.
  const auto frames = listing(state, Text(c.pages.size(), 'x'));
  ASSERT_EQ(frames.size(), c.pages.size());
  for (std::size_t p = 0; p < frames.size(); ++p) {
    const auto [first, lastOnPage] = c.pages[p];
    const int rows = lastOnPage - first + 1;
    for (int row = 1; row <= rows; ++row) {
      // Only the three-character number is compared, as the worked municipality has its contact
      // further along the row.
      EXPECT_EQ(rowOfFrame(frames[p], row).substr(0, 3), numberOf(first + row - 1))
          << "page " << p + 1 << " row " << row;
    }
    // Pages before the last hold no match, since the single record belongs to the last
    // municipality. Their pause line therefore stays on row 22.
    if (p + 1 < frames.size()) {
      EXPECT_EQ(rows, 19);
      EXPECT_EQ(rowOfFrame(frames[p], 22), "                              >>>> Jatkuu...<<<<")
          << "page " << p + 1;
      EXPECT_EQ(rowOfFrame(frames[p], 23), "");
    }
  }
  EXPECT_EQ(rowOfFrame(frames.back(), c.summaryRow),
            "Workittuja kuntia yht.  1  kpl              >>>> Enter <<<<");
}

// The counts lie on both sides of the page limits: 19 fits one page without a pause, 20 is the
// first to need a second, and 39 and 40 put one and two rows on a third. The full table of 120
// makes six pages of 19 and one of 6.
INSTANTIATE_TEST_SUITE_P(
    Counts, ScreenListingPages,
    ::testing::Values(PagingCase{19, true, {{1, 19}}, 23},
                      PagingCase{20, true, {{1, 19}, {20, 20}}, 5},
                      PagingCase{39, true, {{1, 19}, {20, 38}, {39, 39}}, 5},
                      PagingCase{40, true, {{1, 19}, {20, 38}, {39, 40}}, 6},
                      PagingCase{
                          120,
                          false,
                          {{1, 19}, {20, 38}, {39, 57}, {58, 76}, {77, 95}, {96, 114}, {115, 120}},
                          10}),
    [](const auto& test) {
      return (test.param.terminated ? "Of" : "FullTableOf") +
             std::to_string(test.param.municipalities);
    });

// 619 is the nineteenth municipality and so stands on the last row of page one. Its match moves
// the pause line from row 22 to row 23. The second key answers the summary on the next page, which
// the listing must reach to return.
TEST(ScreenListing, AMatchOnTheLastRowOfAPagePutsThePauseLinesLower) {
  auto entries = numberedEntries(20);
  const auto state =
      district(entries, {logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", "619")});
  const Frame page = listing(state, "xx").at(0);
  EXPECT_EQ(rowOfFrame(page, 22), "");
  EXPECT_EQ(rowOfFrame(page, 23), "                              >>>> Jatkuu...<<<<");
}

}  // namespace
}  // namespace kunnat::support
