// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/vterm_view.hpp"

#include <vterm.h>

#include "runtime/text/utf8.hpp"

namespace kunnat::support {
namespace {

// Runs display output through libvterm and reads cells, colours and cursor back. During feed() the
// emulator calls into the view for bells, property changes and replies, with the view's address as
// user pointer, so the object has to stay where it is. The readers query the emulator afresh and
// turn positions counted from 1 into its 0-based ones. A colour is checked for default and index
// before its conversion to RGB, which overwrites both.
CellColour colourOf(VTermScreen* screen, VTermColor colour, bool foreground) {
  CellColour result;
  result.isDefault =
      foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
  if (VTERM_COLOR_IS_INDEXED(&colour)) result.index = colour.indexed.idx;
  vterm_screen_convert_color_to_rgb(screen, &colour);
  result.red = colour.rgb.red;
  result.green = colour.rgb.green;
  result.blue = colour.rgb.blue;
  return result;
}

// Must outlive every view, because libvterm keeps a pointer to this table and not a copy. Entries
// left null are events it skips.
const VTermScreenCallbacks callbacks = [] {
  VTermScreenCallbacks c{};
  c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    return VtermView::onSetTermPropThunk(static_cast<int>(prop), value, user);
  };
  c.bell = [](void* user) { return VtermView::onBellThunk(user); };
  return c;
}();

}  // namespace

int VtermView::onSetTermPropThunk(int prop, void* rawValue, void* user) {
  auto* view = static_cast<VtermView*>(user);
  // VTermValue is a union: boolean is valid only for the visibility property and number only for
  // the shape, so each is read after its prop is tested.
  auto* value = static_cast<VTermValue*>(rawValue);
  if (prop == VTERM_PROP_CURSORVISIBLE) view->cursorVisible_ = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) {
    switch (value->number) {
      case VTERM_PROP_CURSORSHAPE_BLOCK:
        view->cursorShape_ = ViewCursorShape::block;
        break;
      case VTERM_PROP_CURSORSHAPE_UNDERLINE:
        view->cursorShape_ = ViewCursorShape::underline;
        break;
      case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
        view->cursorShape_ = ViewCursorShape::barLeft;
        break;
      default:
        view->cursorShape_ = ViewCursorShape::unknown;
        break;
    }
  }
  return 1;
}

int VtermView::onBellThunk(void* user) {
  ++static_cast<VtermView*>(user)->bells_;
  return 1;
}

VtermView::VtermView(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // Allocates the alternate buffer; without it libvterm ignores a request to switch to it.
  vterm_screen_enable_altscreen(screen_, 1);
  // Set before the reset, so that the cursor properties the reset announces already reach the
  // view.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(
      vterm_,
      [](const char* bytes, std::size_t length, void* user) {
        static_cast<VtermView*>(user)->replies_.append(bytes, length);
      },
      this);
}

VtermView::~VtermView() { vterm_free(vterm_); }

void VtermView::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermView::resize(int rows, int columns) { vterm_set_size(vterm_, rows, columns); }

std::string VtermView::takeReplies() {
  std::string replies;
  // Swapping with an empty string hands over the replies and clears the store in one step.
  replies.swap(replies_);
  return replies;
}

char32_t VtermView::glyphAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // A cell never written holds 0 and counts as a blank. Only the first code point is returned;
  // combining marks after it are left out.
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string VtermView::rowText(int row) const {
  int rows = 0;
  int columns = 0;
  // Asked on each call, so the row's width follows resize().
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  for (int column = 1; column <= columns; ++column) runtime::appendUtf8(text, glyphAt(row, column));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

CellLook VtermView::lookAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  CellLook look;
  look.foreground = colourOf(screen_, cell.fg, true);
  look.background = colourOf(screen_, cell.bg, false);
  look.blink = cell.attrs.blink != 0;
  look.bold = cell.attrs.bold != 0;
  return look;
}

int VtermView::cursorRow() const {
  VTermPos position{};
  // The cursor is kept by libvterm's state layer, not by its screen layer.
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int VtermView::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

}  // namespace kunnat::support
