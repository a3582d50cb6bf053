// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/output/screen.hpp"

#include <algorithm>
#include <string>

#include "runtime/failure.hpp"
#include "runtime/text/control_bytes.hpp"

namespace kunnat::runtime {

namespace {}  // namespace

// Keeps a character screen in memory: printable bytes become cells at the cursor, control bytes
// move it, ring the bell or clear, and other code reads the cells back. Line wrapping is delayed,
// so a line filled to column 80 leaves the cursor at 81 until something else arrives. Blanking,
// scrolling and writing all use the current attribute, so a colour must be set before the output
// it applies to.
Screen::Screen() { clearScreen(); }

void Screen::advanceLine() {
  cursorColumn_ = 1;
  if (cursorRow_ < windowRows) {
    ++cursorRow_;
  } else {
    // Row 25 lies outside the window: a line end there scrolls the window and lands on row 24.
    scrollWindow();
    cursorRow_ = windowRows;
  }
}

void Screen::endLine() { advanceLine(); }

void Screen::putByte(std::uint8_t byte) {
  auto glyph = [this](std::uint8_t character) {
    // The wrap waits for the next glyph, so 80 characters on row 24 do not scroll the window, and
    // a line end after them advances one row, not two.
    if (cursorColumn_ == fullLineColumn) advanceLine();
    cells_[cellIndex(cursorRow_, cursorColumn_)] = Cell{character, attribute_};
    ++cursorColumn_;
  };
  switch (byte) {
    case controlByte::bell:
      bell();
      return;
    case controlByte::tab:
      // At least one blank is written, even on a tab stop: from column 3 the blanks fill 3 to 8
      // and the cursor stops at 9, and from 9 it goes on to 17.
      do {
        glyph(' ');
      } while (cursorColumn_ != fullLineColumn && (cursorColumn_ - 1) % tabStop != 0);
      return;
    case controlByte::lineFeed:
    case controlByte::carriageReturn:
      advanceLine();
      return;
    case controlByte::verticalTab:  // home
      cursorRow_ = 1;
      cursorColumn_ = 1;
      return;
    case controlByte::formFeed:
      clearScreen();
      return;
    case controlByte::fileSeparator:  // right
      if (cursorColumn_ < screenColumns) {
        ++cursorColumn_;
      } else if (cursorRow_ < windowRows) {
        ++cursorRow_;
        cursorColumn_ = 1;
      }
      return;
    case controlByte::groupSeparator:  // left
      if (cursorColumn_ > 1) {
        // From the full line state, 81, the cursor lands on column 80, the same cell as from
        // column 81 less one.
        cursorColumn_ = std::min(cursorColumn_ - 1, screenColumns);
      } else if (cursorRow_ > 1 && cursorRow_ < screenRows) {
        --cursorRow_;
        cursorColumn_ = screenColumns;
      }
      return;
    case controlByte::recordSeparator:  // up
      if (cursorRow_ > 1 && cursorRow_ < screenRows) --cursorRow_;
      return;
    case controlByte::unitSeparator:  // down
      if (cursorRow_ < windowRows) ++cursorRow_;
      return;
    // Control bytes without a case above, such as backspace and escape, are stored as glyphs.
    default:
      glyph(byte);
  }
}

void Screen::blankRow(int row) {
  std::fill_n(cells_.begin() + cellIndex(row, 1), screenColumns, Cell{' ', attribute_});
}

void Screen::drawKeyLabels() {
  blankRow(screenRows);
  for (int key = 1; key <= 10; ++key) {
    const std::string label = std::to_string(key);
    for (std::size_t i = 0; i < label.size(); ++i) {
      // Each label has 8 columns: key 1 starts at column 1, key 10 at (10 - 1) * 8 + 1 = 73.
      writeCell(screenRows, (key - 1) * 8 + 1 + static_cast<int>(i),
                static_cast<std::uint8_t>(label[i]));
    }
  }
}

void Screen::clearScreen() {
  for (int row = 1; row <= windowRows; ++row) blankRow(row);
  if (keyLabelsShown_) {
    drawKeyLabels();
  } else {
    blankRow(screenRows);
  }
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void Screen::moveCursor(int row, int column) {
  const int lastRow = keyLabelsShown_ ? windowRows : screenRows;
  if (row < 1 || row > lastRow || column < 1 || column > screenColumns) {
    throw Failure(ErrorNumber::illegalFunctionCall);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Screen::setColour(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw Failure(ErrorNumber::illegalFunctionCall);
  }
  // The foreground keeps its blink range here, while the attribute splits it: 20 on 1 is stored as
  // 20 and packed as 0x94.
  foreground_ = foreground;
  attribute_ = colourAttribute(foreground, background);
}

void Screen::writeCell(int row, int column, std::uint8_t character) {
  cells_[cellIndex(row, column)] = Cell{character, attribute_};
}

void Screen::scrollWindow() {
  // Copies cells 80 to 1919 down to 0, leaving row 25 alone; the ranges overlap, which a forward
  // copy allows because the destination starts first.
  std::copy(cells_.begin() + cellIndex(2, 1), cells_.begin() + cellIndex(windowRows + 1, 1),
            cells_.begin());
  blankRow(windowRows);
}

Text Screen::rowText(int row) const {
  Text text(screenColumns, ' ');
  for (int column = 1; column <= screenColumns; ++column) {
    text[column - 1] = static_cast<char>(cell(row, column).character);
  }
  return text;
}

int Screen::takeBells() {
  const int bells = pendingBells_;
  pendingBells_ = 0;
  return bells;
}

void Screen::setKeyLabelsShown(bool shown) {
  keyLabelsShown_ = shown;
  if (shown) {
    drawKeyLabels();
  } else {
    blankRow(screenRows);
  }
}

}  // namespace kunnat::runtime
