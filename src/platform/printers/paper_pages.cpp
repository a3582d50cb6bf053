// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/paper_pages.hpp"

#include <cassert>
#include <cmath>

#include "runtime/text/control_bytes.hpp"

namespace kunnat::platform {
namespace {

using runtime::controlByte::backspace;
using runtime::controlByte::carriageReturn;
using runtime::controlByte::lineFeed;

constexpr double a4Width = 210 / 25.4 * 72;
constexpr double a4Height = 297 / 25.4 * 72;
constexpr double letterWidth = 8.5 * 72;
constexpr double letterHeight = 11 * 72;
// Ten points in a monospaced font make 80 columns about 170 mm wide, on either paper. Letter is the
// shorter: its lines are set a little closer, the most apart that lets the longest page stand on
// it within the margins.
constexpr double fontSize = 10;
constexpr double a4LineHeight = 11.5;
constexpr double letterLineHeight = 11.25;

}  // namespace

PaperLayout paperLayout(Paper paper, int longestPage) {
  assert(longestPage > 0);
  PaperLayout layout;
  layout.width = paper == Paper::letter ? letterWidth : a4Width;
  layout.height = paper == Paper::letter ? letterHeight : a4Height;
  layout.fontSize = fontSize;
  layout.lineHeight = paper == Paper::letter ? letterLineHeight : a4LineHeight;
  layout.top = (layout.height - longestPage * layout.lineHeight) / 2;
  // The last line's descenders reach a quarter of an em below its box.
  layout.linesPerPage = static_cast<int>(
      std::floor((layout.height - layout.top - leastMargin - fontSize / 4) / layout.lineHeight));
  return layout;
}

int leftMarginColumns(const PaperLayout& layout, double columnWidth) {
  return static_cast<int>(std::floor((layout.width / columnWidth - paperColumns) / 2));
}

PaperPages::PaperPages(int linesPerPage) : linesPerPage_(linesPerPage) { assert(linesPerPage > 0); }

void PaperPages::put(std::uint8_t byte) {
  if (byte >= runtime::controlByte::space) {
    print(byte);
  } else if (byte == carriageReturn) {
    column_ = 0;
  } else if (byte == lineFeed) {
    ++line_;
  } else if (byte == backspace) {
    if (column_ > 0) --column_;
  }
}

void PaperPages::paperChanged() {
  pages_.emplace_back();
  line_ = 0;
}

void PaperPages::print(std::uint8_t byte) {
  if (column_ == paperColumns) {
    column_ = 0;
    ++line_;
  }
  // Lines fed past the foot of the page run on to a page of their own, as continuous paper would.
  while (line_ >= linesPerPage_) {
    pages_.emplace_back();
    line_ -= linesPerPage_;
  }
  PaperPage& page = pages_.back();
  if (static_cast<int>(page.size()) <= line_) page.resize(line_ + 1);
  PaperLine& line = page[line_];
  if (static_cast<int>(line.text.size()) <= column_) line.text.resize(column_ + 1, ' ');
  char& cell = line.text[column_];
  if (cell == ' ') {
    cell = static_cast<char>(byte);
  } else if (byte != ' ' && static_cast<std::uint8_t>(cell) != byte) {
    line.overstrikes.push_back({column_, byte});
  }
  ++column_;
}

}  // namespace kunnat::platform
