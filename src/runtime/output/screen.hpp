// SPDX-License-Identifier: GPL-3.0-or-later
// The 25x80 text screen as plain data: cells of a character byte and an attribute byte, a cursor,
// the current attribute. Rows 1 to 24 form the text window that scrolls; row 25 never scrolls.
// Showing it on a real terminal is the display's job, not this class's.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/output/output_device.hpp"

namespace kunnat::runtime {

constexpr int screenRows = 25;
constexpr int screenColumns = lineWidth;
constexpr int windowRows = 24;
// Column 81 is the full line state: the next printable byte starts a new line first.
constexpr int fullLineColumn = screenColumns + 1;
constexpr int screenCells = screenRows * screenColumns;
// A tab goes on to the next stop, every 8 columns, on the screen and in an entry.
constexpr int tabStop = 8;

// The cells counted row by row from 0, and back.
constexpr int cellIndex(int row, int column) { return (row - 1) * screenColumns + (column - 1); }
constexpr int cellRow(int index) { return index / screenColumns + 1; }
constexpr int cellColumn(int index) { return index % screenColumns + 1; }

// The PC text attribute: bits 0 to 3 the foreground, 4 to 6 the background, 7 blink. A foreground
// of 16 to 31 blinks in its colour less 16. The background has only three bits, so 8 to 15 reach
// it as 0 to 7: the program's background 8, dark grey, shows black.
constexpr std::uint8_t colourAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) | (background % 8) << 4 |
                                   foreground % 16);
}
constexpr int foregroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
constexpr int backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
constexpr bool blinksIn(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { hidden, underline, halfBlock };

class Screen : public OutputDevice {
 public:
  Screen();

  int position() const override { return cursorColumn_ - 1; }
  int width() const override { return screenColumns; }
  // Advance a line: column 1 of the next row; at the bottom of the window the window scrolls.
  void endLine() override;
  void putByte(std::uint8_t byte) override;

  // Blanks every cell in the current attribute (row 25 gets the key label line while it is shown).
  void clearScreen();
  // Failure 5 outside rows 1-25 (row 25 only while the key labels are hidden) and columns 1-80.
  void moveCursor(int row, int column);
  // Failure 5 for a foreground above 31 or a background above 15.
  void setColour(int foreground, int background);

  // Raw writes for the line editor: the glyph of any byte at a cell, no control meaning.
  void writeCell(int row, int column, std::uint8_t character);
  // Moves rows 2-24 up one row and blanks row 24 in the current attribute.
  void scrollWindow();

  const Cell& cell(int row, int column) const { return cells_[cellIndex(row, column)]; }
  const Cell& cell(int index) const { return cells_[index]; }
  // The 80 character bytes of a row.
  Text rowText(int row) const;
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  std::uint8_t attribute() const { return attribute_; }
  int foreground() const { return foreground_; }

  CursorShape cursorShape() const { return cursorShape_; }
  void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

  // The bell is rung by the display; the screen only counts the rings not yet sent.
  void bell() { ++pendingBells_; }
  int takeBells();

  bool keyLabelsShown() const { return keyLabelsShown_; }
  // Shows or hides the key label line on row 25 at once, in the current attribute.
  void setKeyLabelsShown(bool shown);

 private:
  void blankRow(int row);
  void drawKeyLabels();
  void advanceLine();

  std::array<Cell, screenCells> cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::uint8_t attribute_ = 0x07;
  int foreground_ = 7;
  CursorShape cursorShape_ = CursorShape::hidden;
  int pendingBells_ = 0;
  bool keyLabelsShown_ = false;
};

}  // namespace kunnat::runtime
