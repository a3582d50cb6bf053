// SPDX-License-Identifier: GPL-3.0-or-later
// The prompted input line: the prompt, the line editor, the one item typed.
#pragma once

#include <string_view>

#include "runtime/console.hpp"

namespace kunnat::runtime {

// Prints the prompt and "? " at the cursor, runs the line editor and returns the one text item of
// the line, asking again after "Redo from start". Ctrl-C ends the program by the break sequence.
// Failure 62 when the input is used up during the entry (redirected input at its end, or a
// terminal hung up).
Text promptLine(Console& console, std::string_view prompt);

}  // namespace kunnat::runtime
