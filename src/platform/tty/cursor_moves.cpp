// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tty/cursor_moves.hpp"

namespace kunnat::platform {

namespace {

// The cheapest move found so far, and the ways of trying more.
class MoveSearch {
 public:
  MoveSearch(const TerminalCapabilities& caps, CursorPlace to, const ResentCells& resend)
      : caps_(caps), to_(to), resend_(resend) {
    best_ = to.row == 1 && to.column == 1 && !caps.cursorHome.empty()
                ? caps.cursorHome
                : caps.cursorAddress(to.row, to.column);
  }

  void consider(std::string candidate) {
    if (candidate.size() < best_.size()) best_ = std::move(candidate);
  }

  // From column `start` of the target row, after the bytes of prefix: hpa, cuf, the unchanged
  // cells sent again, or a few cub1.
  void alongRow(int start, const std::string& prefix) {
    const int column = to_.column;
    if (start == column) return consider(prefix);
    if (!caps_.columnAddress(column).empty()) consider(prefix + caps_.columnAddress(column));
    if (start < column) {
      if (!caps_.rightMove(column - start).empty())
        consider(prefix + caps_.rightMove(column - start));
      if (std::optional<std::string> bridge = resend_(start, column, best_.size()))
        consider(prefix + *bridge);
    } else if (!caps_.cursorLeft.empty() && start - column <= 4) {
      std::string left = prefix;
      for (int step = column; step < start; ++step) left += caps_.cursorLeft;
      consider(std::move(left));
    }
  }

  std::string take() { return std::move(best_); }

 private:
  const TerminalCapabilities& caps_;
  CursorPlace to_;
  const ResentCells& resend_;
  std::string best_;
};

std::string repeated(const std::string& move, int times) {
  std::string moves;
  for (int step = 0; step < times; ++step) moves += move;
  return moves;
}

}  // namespace

std::string cheapestCursorMove(const TerminalCapabilities& caps, bool rawOutput, CursorPlace from,
                               CursorPlace to, const ResentCells& resend) {
  // The cheapest of: cup; on the same row, rewriting the unchanged cells up to the target, hpa
  // or cuf; a few rows down, cr and cud1 and then the same choice from column 1. This keeps a page
  // of changed words with unchanged blanks between them near one byte per changed cell.
  MoveSearch search(caps, to, resend);
  if (from.row == to.row) search.alongRow(from.column, "");
  if (from.row == to.row && to.column < from.column && !caps.carriageReturn.empty())
    search.alongRow(1, caps.carriageReturn);
  const int rowsDown = to.row - from.row;
  if (from.row == 0 || rowsDown <= 0 || rowsDown > 3 || caps.cursorDown.empty())
    return search.take();
  if (!caps.carriageReturn.empty())
    search.alongRow(1, caps.carriageReturn + repeated(caps.cursorDown, rowsDown));
  // cud1 alone keeps the column, unless it is a line feed that the terminal driver widens.
  if (caps.cursorDown != "\n" || rawOutput)
    search.alongRow(from.column, repeated(caps.cursorDown, rowsDown));
  return search.take();
}

}  // namespace kunnat::platform
