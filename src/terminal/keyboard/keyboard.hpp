// Key reads and the prompted input line.
#pragma once

#include <string_view>

#include "terminal/console.hpp"

namespace kunnat::terminal {

// The next key text, or the empty text at once when none waits. Ends the program (ProgramExit 0)
// when redirected input is used up.
Text pollKey(Console& console);
// Presents the screen, then blocks until a key comes; never returns the empty text.
Text waitKey(Console& console);
// Prints the prompt and "? " at the cursor, runs the line editor and returns the one text item of
// the line, asking again after "Redo from start". Ctrl-C ends the program by the break sequence.
// Failure 62 when redirected input is used up during the entry.
Text promptLine(Console& console, std::string_view prompt);

}  // namespace kunnat::terminal
