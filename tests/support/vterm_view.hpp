// SPDX-License-Identifier: GPL-3.0-or-later
// A real terminal emulator (libvterm) held in memory, to read back what the display sent: the
// glyph, colours and blink of each cell, the cursor, the bells, and the replies the terminal
// would send to queries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace kunnat::support {

struct CellColour {
  // The terminal's own default colour, which a light theme would show differently.
  bool isDefault = false;
  // The palette index, or -1 for a direct RGB colour.
  int index = -1;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct CellLook {
  CellColour foreground;
  CellColour background;
  bool blink = false;
  bool bold = false;
};

enum class ViewCursorShape { block, underline, barLeft, unknown };

class VtermView {
 public:
  VtermView(int rows = 25, int columns = 80);
  ~VtermView();
  VtermView(const VtermView&) = delete;
  VtermView& operator=(const VtermView&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int columns);
  // Bytes the terminal answered (to CSI c and the like) since the last call.
  std::string takeReplies();

  // Rows and columns count from 1. A row's text in UTF-8, trailing blanks removed.
  std::string rowText(int row) const;
  char32_t glyphAt(int row, int column) const;
  CellLook lookAt(int row, int column) const;
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  ViewCursorShape cursorShape() const { return cursorShape_; }
  int bells() const { return bells_; }

  // Entry points for libvterm's callbacks.
  static int onSetTermPropThunk(int prop, void* value, void* user);
  static int onBellThunk(void* user);

 private:
  VTerm* vterm_;
  VTermScreen* screen_;
  std::string replies_;
  bool cursorVisible_ = true;
  ViewCursorShape cursorShape_ = ViewCursorShape::block;
  int bells_ = 0;
};

}  // namespace kunnat::support
