// SPDX-License-Identifier: GPL-3.0-or-later
// One loop over the 2,000 cells, in one pass: each changed cell is reached by the cheapest cursor
// move or by sending the unchanged cells between again (cursor_moves), and sent on its own, with
// rep for a run of one character, or as el or ed where the row or the screen is blank from it on.
// It sends: sgr0 and the colour, blink, bold and rev strings on an attribute change (joined into
// one sequence where they are renditions), cup, home, hpa, cuf, cr, cud1, cub1, rep, el and ed,
// clear (or home and ed) on a full repaint, bel, civis/cnorm/cvvis and the cursor shape strings.
// Nothing else: no scrolling regions, no insert or delete line; the screen model already scrolled.
// Trying a clear and a redraw, or ed from the first change, as a second way of drawing a frame
// saved 4.7% of a whole run's bytes in make bench (6410 against 6729), too little to keep.
#include "platform/tty/tty_display.hpp"

#include <algorithm>
#include <string_view>

#include "platform/tty/cursor_moves.hpp"
#include "runtime/text/control_bytes.hpp"

namespace kunnat::platform {

using runtime::Cell;
using runtime::cellIndex;
using runtime::CursorShape;
using runtime::GlyphEncoder;
using runtime::Screen;
using runtime::screenColumns;
using runtime::screenRows;

namespace {

constexpr std::uint8_t noticeAttribute = 0x07;
// Code page 437 text, like every text of the system (0x84 is ä).
constexpr std::string_view noticeLines[] = {
    "Ikkuna on liian pieni:",
    "tarvitaan v\x84hint\x84\x84n 80 x 25 merkki\x84.",
};

// The commonest attribute of the screen's cells.
std::uint8_t commonestAttribute(const Screen& screen) {
  std::array<int, 256> counts{};
  for (int index = 0; index < runtime::screenCells; ++index) ++counts[screen.cell(index).attribute];
  return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// A select graphic rendition sequence: CSI, digits and semicolons only, m.
bool isRendition(std::string_view text) {
  return text.size() >= 3 && text.substr(0, 2) == "\x1b[" && text.back() == 'm' &&
         text.substr(2, text.size() - 3).find_first_not_of("0123456789;") == std::string_view::npos;
}

// Appends a rendition string, joined with one that ends out after position from into a single
// sequence ("CSI 90 m" and "CSI 47 m" go as "CSI 90;47 m"), as ECMA-48 allows; an empty
// parameter list stands for 0 there.
void appendRendition(std::string& out, std::size_t from, std::string_view piece) {
  const std::size_t start = out.rfind("\x1b[");
  if (!isRendition(piece) || start == std::string::npos || start < from ||
      !isRendition(std::string_view(out).substr(start))) {
    out += piece;
    return;
  }
  if (out.size() - start == 3) out.insert(out.size() - 1, "0");
  out.back() = ';';
  const std::string_view parameters = piece.substr(2, piece.size() - 3);
  out += parameters.empty() ? std::string_view("0") : parameters;
  out += 'm';
}
}  // namespace

TtyDisplay::TtyDisplay(ByteSink& sink, TerminalCapabilities capabilities, GlyphEncoder glyphs,
                       TerminalTakeover takeover)
    : sink_(sink),
      caps_(std::move(capabilities)),
      glyphs_(std::move(glyphs)),
      rawOutput_(takeover.rawOutput) {
  size_ = sink_.terminalSize().value_or(TerminalSize{screenRows, screenColumns});
  if (takeover.cursorHidden) cursorVisible_ = false;
}

bool TtyDisplay::fits() const { return size_.rows >= screenRows && size_.columns >= screenColumns; }

void TtyDisplay::repaint(Screen& screen) {
  size_ = sink_.terminalSize().value_or(TerminalSize{screenRows, screenColumns});
  fullRepaint_ = true;
  noticeShown_ = false;
  // The session also comes here when it takes the terminal back after a stop.
  cursorVisible_.reset();
  cursorShape_.reset();
  present(screen);
}

void TtyDisplay::finish(Screen& screen) {
  if (caps_.alternateScreenOn.empty()) present(screen);
}

void TtyDisplay::useStandardCursorShapes() {
  if (!caps_.cursorUnderline.empty()) return;
  caps_.useStandardCursorShapes();
  // The shape recorded so far never reached the terminal.
  cursorShape_.reset();
}

void TtyDisplay::keysDropped(int count) {
  std::string out;
  ringBells(out, count);
  if (!out.empty()) sink_.write(out);
}

void TtyDisplay::ringBells(std::string& out, int count) const {
  for (int ring = 0; ring < std::min(count, maxBellsPerPresent); ++ring) out += caps_.bellSound;
}

void TtyDisplay::presentSuperseded(Screen& screen, std::chrono::steady_clock::time_point now) {
  if (!unshownSince_) unshownSince_ = now;
  if (now - *unshownSince_ < supersededFrameBound) return;
  present(screen);
}

void TtyDisplay::present(Screen& screen) {
  unshownSince_.reset();
  std::string out;
  if (!fits()) {
    if (!noticeShown_) drawNotice(out);
  } else {
    drawChanges(out, screen);
  }
  ringBells(out, screen.takeBells());
  if (fits()) {
    placeCursor(out, screen);
  } else if (cursorVisible_ != false) {
    out += caps_.cursorHide;
    cursorVisible_ = false;
  }
  if (!out.empty()) sink_.write(out);
}

void TtyDisplay::drawNotice(std::string& out) {
  terminalAttribute_.reset();
  setAttribute(out, noticeAttribute);
  out += caps_.clearAll;
  int row = 1;
  for (std::string_view line : noticeLines) {
    out += caps_.cursorAddress(row++, 1);
    for (char character : line) out += glyphs_.bytes(static_cast<std::uint8_t>(character));
  }
  noticeShown_ = true;
  fullRepaint_ = true;
  cursorRow_ = 0;
}

void TtyDisplay::startFullRepaint(std::string& out, const Screen& screen) {
  // A fresh start from the terminal's unknown state: explicit colours first, so the clear (where
  // the terminal fills with the current background) already paints most cells.
  const std::uint8_t attribute = commonestAttribute(screen);
  terminalAttribute_.reset();
  setAttribute(out, attribute);
  // home and ed do what clear does, and may be shorter.
  const std::string homeAndErase = caps_.cursorHome.empty() || caps_.clearToScreenEnd.empty()
                                       ? std::string()
                                       : caps_.cursorHome + caps_.clearToScreenEnd;
  out += !homeAndErase.empty() && homeAndErase.size() < caps_.clearAll.size() ? homeAndErase
                                                                              : caps_.clearAll;
  if (caps_.clearKeepsBackground) {
    shown_.fill(Cell{' ', attribute});
    unknown_.reset();
  } else {
    unknown_.set();
  }
  cursorRow_ = 1;
  cursorColumn_ = 1;
  fullRepaint_ = false;
}

void TtyDisplay::drawChanges(std::string& out, const Screen& screen) {
  if (fullRepaint_) startFullRepaint(out, screen);
  drawCells(out, screen);
}

void TtyDisplay::drawCells(std::string& out, const Screen& screen) {
  // A terminal of exactly this size that wraps at once would scroll on its bottom right cell.
  const bool skipLastCell =
      caps_.wrapsImmediately && size_.rows == screenRows && size_.columns == screenColumns;
  // Where the screen's blank end starts: from there on every cell is the bottom right one's blank.
  int blankFrom = cellCount;
  const Cell last = screen.cell(screenRows, screenColumns);
  if (last.character == ' ') {
    while (blankFrom > 0 && screen.cell(blankFrom - 1) == last) --blankFrom;
  }
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const int index = cellIndex(row, column);
      if (!unknown_[index] && shown_[index] == screen.cell(index)) continue;
      if (skipLastCell && row == screenRows && column == screenColumns) continue;
      if (index >= blankFrom && clearRestOfScreen(out, last, row, column)) return;
      if (clearRestOfRow(out, screen, row, column)) break;
      column = sendCells(out, screen, row, column, skipLastCell);
    }
  }
}

int TtyDisplay::sendCells(std::string& out, const Screen& screen, int row, int column,
                          bool skipLastCell) {
  const Cell& cell = screen.cell(row, column);
  moveTo(out, row, column);
  setAttribute(out, cell.attribute);
  const int lastSent = column + repeatCell(out, screen, row, column, skipLastCell) - 1;
  for (int sent = column; sent <= lastSent; ++sent) {
    shown_[cellIndex(row, sent)] = cell;
    unknown_[cellIndex(row, sent)] = false;
  }
  if (lastSent == screenColumns) {
    // Terminals differ on where the cursor stands after the last column.
    cursorRow_ = 0;
  } else {
    cursorColumn_ = lastSent + 1;
  }
  return lastSent;
}

bool TtyDisplay::clearRestOfRow(std::string& out, const Screen& screen, int row, int column) {
  // Only where el fills with the current background: the default one would break the colours.
  if (!caps_.clearKeepsBackground || caps_.clearToLineEnd.empty()) return false;
  const Cell blank{' ', screen.cell(row, column).attribute};
  int changed = 0;
  for (int rest = column; rest <= screenColumns; ++rest) {
    const int index = cellIndex(row, rest);
    if (!(screen.cell(row, rest) == blank)) return false;
    if (unknown_[index] || !(shown_[index] == blank)) ++changed;
  }
  // Writing one or two blanks is no dearer than el.
  if (changed < 3) return false;
  // Blanks already shown between the terminal cursor and here can go with the rest.
  while (cursorRow_ == row && cursorColumn_ < column && terminalAttribute_ == blank.attribute) {
    const int before = cellIndex(row, column - 1);
    if (unknown_[before] || !(shown_[before] == blank) || !(screen.cell(row, column - 1) == blank))
      break;
    --column;
  }
  moveTo(out, row, column);
  setAttribute(out, blank.attribute);
  out += caps_.clearToLineEnd;
  for (int rest = column; rest <= screenColumns; ++rest) {
    const int index = cellIndex(row, rest);
    shown_[index] = blank;
    unknown_[index] = false;
  }
  return true;
}

int TtyDisplay::repeatCell(std::string& out, const Screen& screen, int row, int column,
                           bool skipLastCell) {
  const Cell& cell = screen.cell(row, column);
  const std::string_view glyph = glyphs_.bytes(cell.character);
  int count = 1;
  if (!caps_.repeatPattern.empty() && glyph.size() == 1 &&
      runtime::controlByte::isPrintableAscii(static_cast<std::uint8_t>(glyph[0]))) {
    // The same cell again along the row: sending it again where it is shown already does no harm.
    const int lastColumn = skipLastCell && row == screenRows ? screenColumns - 1 : screenColumns;
    while (column + count <= lastColumn && screen.cell(row, column + count) == cell) ++count;
    // Up to the last of them that the terminal does not show yet.
    const int first = cellIndex(row, column);
    while (count > 1 && !unknown_[first + count - 1] && shown_[first + count - 1] == cell) --count;
    // Some terminals (libvterm among them) take a rep that ends one short of the last column as
    // reaching the edge, and wrap the next character.
    if (count > 1 && column + count - 1 == screenColumns - 1) --count;
  }
  if (count > 1) {
    std::string repeated = caps_.repeat(glyph[0], count);
    if (!repeated.empty() && repeated.size() < static_cast<std::size_t>(count)) {
      out += repeated;
      return count;
    }
  }
  out += glyph;
  return 1;
}

bool TtyDisplay::clearRestOfScreen(std::string& out, const Cell& blank, int row, int column) {
  // Only where ed fills with the current background, as for el.
  if (!caps_.clearKeepsBackground || caps_.clearToScreenEnd.empty()) return false;
  const int from = cellIndex(row, column);
  int changed = 0;
  for (int index = from; index < cellCount && changed < 3; ++index) {
    if (unknown_[index] || !(shown_[index] == blank)) ++changed;
  }
  // As with el: one or two blanks are no dearer to write.
  if (changed < 3) return false;
  moveTo(out, row, column);
  setAttribute(out, blank.attribute);
  out += caps_.clearToScreenEnd;
  for (int index = from; index < cellCount; ++index) {
    shown_[index] = blank;
    unknown_[index] = false;
  }
  return true;
}

void TtyDisplay::moveTo(std::string& out, int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  out += cheapestCursorMove(
      caps_, rawOutput_, {cursorRow_, cursorColumn_}, {row, column},
      [&](int from, int to, std::size_t budget) { return resentCells(row, from, to, budget); });
  cursorRow_ = row;
  cursorColumn_ = column;
}

std::optional<std::string> TtyDisplay::resentCells(int row, int from, int to,
                                                   std::size_t budget) const {
  // Only cells known to show what they should, in the colours already set, may be sent again.
  if (!terminalAttribute_) return std::nullopt;
  std::string bytes;
  for (int column = from; column < to; ++column) {
    const int index = cellIndex(row, column);
    if (unknown_[index] || shown_[index].attribute != *terminalAttribute_) return std::nullopt;
    bytes += glyphs_.bytes(shown_[index].character);
    if (bytes.size() >= budget) return std::nullopt;
  }
  return bytes;
}

TtyDisplay::Look TtyDisplay::lookOf(std::uint8_t attribute) const {
  const bool colour = !caps_.pcForeground[0].empty();
  Look look;
  look.foreground = runtime::foregroundOf(attribute);
  look.background = runtime::backgroundOf(attribute);
  look.bold = colour && caps_.brightIsBold && look.foreground >= 8;
  look.blink = runtime::blinksIn(attribute);
  // Without colours a light background is the one thing worth keeping: the menu's path label.
  look.reverse = !colour && look.background != 0;
  return look;
}

void TtyDisplay::setAttribute(std::string& out, std::uint8_t attribute) {
  if (terminalAttribute_ == attribute) return;
  const Look want = lookOf(attribute);
  std::optional<Look> have;
  if (terminalAttribute_) have = lookOf(*terminalAttribute_);
  // Bold, blink and reverse have no off switch of their own in terminfo, only sgr0.
  if (have && ((have->bold && !want.bold) || (have->blink && !want.blink) ||
               (have->reverse && !want.reverse))) {
    have.reset();
  }
  const std::size_t from = out.size();
  if (!have) out += caps_.attributesOff;
  if (want.bold && !(have && have->bold)) appendRendition(out, from, caps_.boldOn);
  if (want.blink && !(have && have->blink)) appendRendition(out, from, caps_.blinkOn);
  if (want.reverse && !(have && have->reverse)) appendRendition(out, from, caps_.reverseOn);
  if (!caps_.pcForeground[0].empty()) {
    if (!have || have->foreground != want.foreground)
      appendRendition(out, from, caps_.pcForeground[want.foreground]);
    if (!have || have->background != want.background)
      appendRendition(out, from, caps_.pcBackground[want.background]);
  }
  terminalAttribute_ = attribute;
}

void TtyDisplay::placeCursor(std::string& out, const Screen& screen) {
  const CursorShape shape = screen.cursorShape();
  if (shape == CursorShape::hidden) {
    if (cursorVisible_ != false) out += caps_.cursorHide;
    cursorVisible_ = false;
    return;
  }
  // Column 81 is the model's full line state; the terminal has no such cell.
  moveTo(out, screen.cursorRow(), std::min(screen.cursorColumn(), screenColumns));
  const bool wasShown = cursorVisible_ == true;
  if (wasShown && cursorShape_ == shape) return;
  // cnorm first wherever the cursor was hidden: some cvvis strings only change how a cursor
  // already shown looks (GNU screen's, ESC [ 34 l).
  if (!wasShown) out += caps_.cursorShow;
  if (!caps_.cursorUnderline.empty()) {
    // civis and cnorm leave the shape as it was; those shapes are steady, like cnorm's cursor.
    if (cursorShape_ != shape)
      out += shape == CursorShape::underline ? caps_.cursorUnderline : caps_.cursorBlock;
  } else if (shape == CursorShape::halfBlock && !caps_.cursorShowTall.empty()) {
    out += caps_.cursorShowTall;
  } else if (wasShown) {
    out += caps_.cursorShow;
  }
  cursorVisible_ = true;
  cursorShape_ = shape;
}

}  // namespace kunnat::platform
