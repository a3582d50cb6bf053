// SPDX-License-Identifier: GPL-3.0-or-later
// The cheapest bytes that move the cursor: cup, or home, hpa, cuf, cr, cud1, cub1, or the unchanged
// cells sent again, whichever is shortest. The display is measured against a curses program drawing
// the same screens (bench_reference), so every move is costed as curses costs its moves, not sent
// as a plain cup.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/tty/terminal_capabilities.hpp"

namespace kunnat::platform {

// A cell, from row 1 and column 1; row 0 where the terminal's cursor is not known.
struct CursorPlace {
  int row = 0;
  int column = 0;
};

// The bytes of the cells of the target row from column `from` up to column `to` (not included)
// when they may be sent again to move the cursor along, in fewer than `budget` bytes; else
// std::nullopt.
using ResentCells = std::function<std::optional<std::string>(int from, int to, std::size_t budget)>;

// The shortest way from `from` to `to`. rawOutput: output processing is off, so a cud1 that is a
// line feed keeps the column.
std::string cheapestCursorMove(const TerminalCapabilities& caps, bool rawOutput, CursorPlace from,
                               CursorPlace to, const ResentCells& resend);

}  // namespace kunnat::platform
