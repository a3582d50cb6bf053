// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tty/cursor_moves.hpp"

namespace kunnat::platform {

std::string cheapestCursorMove(const TerminalCapabilities& caps, bool rawOutput, CursorPlace from,
                               CursorPlace to, const ResentCells& resend) {
  const int row = to.row;
  const int column = to.column;
  // The cheapest of: cup; on the same row, rewriting the unchanged cells up to the target, hpa
  // or cuf; a few rows down, cr and cud1 and then the same choice from column 1. This keeps a page
  // of changed words with unchanged blanks between them near one byte per changed cell.
  std::string best = row == 1 && column == 1 && !caps.cursorHome.empty()
                         ? caps.cursorHome
                         : caps.cursorAddress(row, column);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  auto alongRow = [&](int start, std::string prefix) {
    if (start == column) return consider(std::move(prefix));
    if (!caps.columnAddress(column).empty()) consider(prefix + caps.columnAddress(column));
    if (start < column) {
      if (!caps.rightMove(column - start).empty())
        consider(prefix + caps.rightMove(column - start));
      if (std::optional<std::string> bridge = resend(start, column, best.size()))
        consider(prefix + *bridge);
    } else if (!caps.cursorLeft.empty() && start - column <= 4) {
      std::string left = std::move(prefix);
      for (int step = column; step < start; ++step) left += caps.cursorLeft;
      consider(std::move(left));
    }
  };
  if (from.row == row) alongRow(from.column, "");
  if (from.row == row && column < from.column && !caps.carriageReturn.empty())
    alongRow(1, caps.carriageReturn);
  const int rowsDown = row - from.row;
  if (from.row > 0 && rowsDown > 0 && rowsDown <= 3 && !caps.carriageReturn.empty() &&
      !caps.cursorDown.empty()) {
    std::string down = caps.carriageReturn;
    for (int step = 0; step < rowsDown; ++step) down += caps.cursorDown;
    alongRow(1, std::move(down));
  }
  // cud1 alone keeps the column, unless it is a line feed that the terminal driver widens.
  if (from.row > 0 && rowsDown > 0 && rowsDown <= 3 && !caps.cursorDown.empty() &&
      (caps.cursorDown != "\n" || rawOutput)) {
    std::string down;
    for (int step = 0; step < rowsDown; ++step) down += caps.cursorDown;
    alongRow(from.column, std::move(down));
  }
  return best;
}

}  // namespace kunnat::platform
