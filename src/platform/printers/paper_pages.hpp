// SPDX-License-Identifier: GPL-3.0-or-later
// The printer's byte stream laid out on sheets of paper the way a line printer puts it there, for
// a back end that draws pages (the PDF one). Pure rules: no fonts, no drawing. A new page begins
// only where the sheet says the paper was changed, or where a page is full; nothing is guessed
// from the text.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/text/text.hpp"

namespace kunnat::platform {

enum class Paper { a4, letter };

// Where the text goes on a page, in points (1/72 inch). The font's own advance sets how wide the
// 80 columns are, so the left margin is left to the renderer.
struct PaperLayout {
  double width = 0;
  double height = 0;
  double fontSize = 0;
  double lineHeight = 0;
  double top = 0;
  int linesPerPage = 0;
};

constexpr int paperColumns = 80;
// The least margin on every side, in points (12 mm).
constexpr double leastMargin = 12 / 25.4 * 72;

// The layout for a sheet whose longest page takes longestPage lines: those stand in the middle
// of the paper, and every page begins at the same line.
PaperLayout paperLayout(Paper paper, int longestPage);

// The left margin as a whole number of columns of `columnWidth` points, the 80 columns as near
// the middle as that allows: a reader of fixed-pitch text then finds every byte in its column.
int leftMarginColumns(const PaperLayout& layout, double columnWidth);

// A byte printed over another one after a backspace.
struct Overstrike {
  int column = 0;  // from 0
  std::uint8_t byte = 0;
};

// One printed line: code page 437 bytes from column 1, a blank where nothing was printed, up to
// the last column that was.
struct PaperLine {
  runtime::Text text;
  std::vector<Overstrike> overstrikes;

  bool operator==(const PaperLine&) const = default;
};

using PaperPage = std::vector<PaperLine>;

// Reads the bytes as a line printer does: 0x20-0xFF print and move one column on, CR goes back to
// column 1, LF goes down a line in the same column, backspace goes back a column so the next byte
// is printed over the last; the other control bytes take no room and print nothing, as the
// printer's line position counts them. A line of 80 columns wraps, as the printer does it.
class PaperPages {
 public:
  explicit PaperPages(int linesPerPage);

  void put(std::uint8_t byte);
  // What follows goes on a new page, from its first line, in the column the carriage was in.
  void paperChanged();

  // Every page begun; at least one, which may be empty.
  const std::vector<PaperPage>& pages() const { return pages_; }

 private:
  void print(std::uint8_t byte);

  int linesPerPage_;
  std::vector<PaperPage> pages_{1};
  int line_ = 0;
  int column_ = 0;
};

}  // namespace kunnat::platform
