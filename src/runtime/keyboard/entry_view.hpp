// SPDX-License-Identifier: GPL-3.0-or-later
// Where an entry line stands on the screen: the start cell, the cells of the text after it, and
// the window moving up when the text passes its last row. It writes raw glyphs, so control
// characters in the text show as symbols; the editing itself is the line editor's.
#pragma once

#include <cstddef>
#include <optional>

#include "runtime/keyboard/line_editor.hpp"
#include "runtime/output/screen.hpp"

namespace kunnat::runtime {

class EntryView {
 public:
  // The text starts on the cell the cursor stands on now; in the full line state that is column 1
  // of the next row.
  explicit EntryView(Screen& screen);

  // Draws the text from damage.from to its end and blanks the cells of the old end beyond it.
  void redraw(const Text& text, LineEditor::Damage damage);
  // Puts the screen cursor on the cell of a text position, the cell after the text included.
  void placeCursor(std::size_t position);

 private:
  struct Place {
    int row;
    int column;
  };
  // The cell of a text position, moving the window up while it lies below the window's last row.
  // Nothing when it lies below row 25 of an entry that began there, as row 25 never scrolls.
  std::optional<Place> cellOf(std::size_t position);

  Screen& screen_;
  int startRow_;
  int startColumn_;
};

}  // namespace kunnat::runtime
