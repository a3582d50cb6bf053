// SPDX-License-Identifier: GPL-3.0-or-later
// Key reads and the prompted input line.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/console.hpp"

namespace kunnat::runtime {

// Blocks until a key comes, repainting the screen whenever the key source asks for it meanwhile;
// never the empty text. std::nullopt when the input is used up.
std::optional<Text> nextKeyWaiting(Console& console);
// Presents the screen, then blocks until a key comes; never returns the empty text. Ends the
// program (ProgramExit 0) when redirected input is used up.
Text waitKey(Console& console);
// Prints the prompt and "? " at the cursor, runs the line editor and returns the one text item of
// the line, asking again after "Redo from start". Ctrl-C ends the program by the break sequence.
// Failure 62 when redirected input is used up during the entry.
Text promptLine(Console& console, std::string_view prompt);

}  // namespace kunnat::runtime
