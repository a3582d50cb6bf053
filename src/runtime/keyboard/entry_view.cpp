// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of an entry line. The start cell is kept as a row and a column that may be 81, so the
// cell of every position is plain arithmetic from it.
#include "runtime/keyboard/entry_view.hpp"

namespace kunnat::runtime {

EntryView::EntryView(Screen& screen)
    : screen_(screen), startRow_(screen.cursorRow()), startColumn_(screen.cursorColumn()) {}

std::optional<EntryView::Place> EntryView::cellOf(std::size_t position) {
  const int offset = startColumn_ - 1 + static_cast<int>(position);
  int row = startRow_ + offset / screenColumns;
  const int column = offset % screenColumns + 1;
  if (startRow_ > windowRows) {
    if (row > screenRows) return std::nullopt;
    return Place{row, column};
  }
  while (row > windowRows) {
    screen_.scrollWindow();
    --startRow_;
    --row;
  }
  return Place{row, column};
}

void EntryView::redraw(const Text& text, LineEditor::Damage damage) {
  for (std::size_t i = damage.from; i < text.size(); ++i) {
    if (const auto cell = cellOf(i)) {
      screen_.writeCell(cell->row, cell->column, static_cast<std::uint8_t>(text[i]));
    }
  }
  for (std::size_t i = text.size(); i < damage.oldLength; ++i) {
    if (const auto cell = cellOf(i)) screen_.writeCell(cell->row, cell->column, ' ');
  }
}

void EntryView::placeCursor(std::size_t position) {
  auto cell = cellOf(position);
  if (!cell) cell = Place{screenRows, screenColumns};
  // An entry begun on row 25 may have lost that row to the key label line since.
  if (cell->row == screenRows && screen_.keyLabelsShown()) return;
  screen_.moveCursor(cell->row, cell->column);
}

}  // namespace kunnat::runtime
