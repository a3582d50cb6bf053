// SPDX-License-Identifier: GPL-3.0-or-later
// The printer's bytes laid out on pages as a line printer puts them on paper, and the page
// geometry that all of a sheet must fit.
#include "platform/printers/paper_pages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.hpp"

namespace kunnat::platform {
namespace {

// One page's lines as text, overstrikes written after the line as "|column:byte".
std::vector<std::string> shown(const PaperPage& page) {
  std::vector<std::string> lines;
  for (const PaperLine& line : page) {
    std::string text = line.text;
    for (const Overstrike& o : line.overstrikes) {
      text += "|" + std::to_string(o.column) + ":" + static_cast<char>(o.byte);
    }
    lines.push_back(text);
  }
  return lines;
}

// `~` in a stream stands for a paper change.
std::vector<std::vector<std::string>> pagesOf(const std::string& stream, int linesPerPage = 60) {
  PaperPages paper(linesPerPage);
  for (const char c : stream) {
    if (c == '~') {
      paper.paperChanged();
    } else {
      paper.put(static_cast<std::uint8_t>(c));
    }
  }
  std::vector<std::vector<std::string>> pages;
  for (const PaperPage& page : paper.pages()) pages.push_back(shown(page));
  return pages;
}

TEST(PaperPages, ReadsTheBytesAsALinePrinterDoes) {
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::vector<std::string>> pages;
  };
  const Case cases[] = {
      {"nothing is one empty page", "", {{}}},
      {"CR LF ends a line", "ab\r\ncd\r\n", {{"ab", "cd"}}},
      {"blank lines stay", "a\r\n\r\n\r\nb", {{"a", "", "", "b"}}},
      {"LF alone keeps the column", "ab\ncd", {{"ab", "  cd"}}},
      {"CR alone prints over the line", "abc\rx", {{"abc|0:x"}}},
      {"backspace prints over the last byte", "ab\bc\r\n", {{"ab|1:c"}}},
      {"backspace at column 1 stays there", "\bab", {{"ab"}}},
      {"a blank over a byte leaves it", "ab\b \r\n", {{"ab"}}},
      {"other control bytes take no room",
       "a\x01\x09\x0c\x1b\x7f"
       "b",
       {{"a\x7f"
         "b"}}},
      {"code page 437 bytes print", "\x84\x94\xc9\xff", {{"\x84\x94\xc9\xff"}}},
      {"a paper change starts a page", "a\r\n~b\r\n", {{"a"}, {"b"}}},
      {"a paper change after the last line leaves an empty page", "a\r\n~", {{"a"}, {}}},
      {"the column is kept over a paper change", "ab~c", {{"ab"}, {"  c"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(pagesOf(c.stream), c.pages) << c.name;
}

TEST(PaperPages, WrapsAtEightyColumnsAndRunsOnPastAFullPage) {
  EXPECT_EQ(pagesOf(std::string(81, 'x')),
            (std::vector<std::vector<std::string>>{{std::string(80, 'x'), "x"}}));
  // Three lines to a page: the fourth line runs on to a page of its own.
  EXPECT_EQ(pagesOf("1\r\n2\r\n3\r\n4\r\n", 3),
            (std::vector<std::vector<std::string>>{{"1", "2", "3"}, {"4"}}));
  // Fed past the foot but nothing printed there: no page of its own.
  EXPECT_EQ(pagesOf("1\r\n2\r\n3\r\n\r\n~5", 3),
            (std::vector<std::vector<std::string>>{{"1", "2", "3"}, {"5"}}));
}

// DejaVu Sans Mono is 1233/2048 of an em wide.
constexpr double monoAdvance = 1233.0 / 2048;
// 12 mm in points: what the paper asks of every side, stated here rather than taken from the code.
constexpr double twelveMillimetres = 12 / 25.4 * 72;

TEST(PaperLayout, TheLongestPageFitsBothPapersWithTwelveMillimetreMargins) {
  for (const Paper paper : {Paper::a4, Paper::letter}) {
    const PaperLayout layout = paperLayout(paper, support::longestSheetPage);
    const double column = monoAdvance * layout.fontSize;
    const double left = leftMarginColumns(layout, column) * column;
    EXPECT_GE(left, twelveMillimetres);
    EXPECT_GE(layout.width - left - paperColumns * column, twelveMillimetres);
    EXPECT_GE(layout.top, twelveMillimetres);
    EXPECT_GE(layout.linesPerPage, support::longestSheetPage);
    // The last line's descenders (a quarter of an em) stay clear of the bottom margin.
    const double bottom =
        layout.top + layout.linesPerPage * layout.lineHeight + 0.25 * layout.fontSize;
    EXPECT_LE(bottom, layout.height - twelveMillimetres);
  }
  EXPECT_NEAR(paperLayout(Paper::a4, support::longestSheetPage).width, 595.28, 0.01);
  EXPECT_NEAR(paperLayout(Paper::letter, support::longestSheetPage).height, 792, 0.01);
}

}  // namespace
}  // namespace kunnat::platform
