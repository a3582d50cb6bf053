// SPDX-License-Identifier: GPL-3.0-or-later
// Key reads: the next key, with the screen shown and repainted while it is awaited.
#pragma once

#include <optional>

#include "runtime/console.hpp"

namespace kunnat::runtime {

// Blocks until a key comes, repainting the screen whenever the key source asks for it meanwhile;
// never the empty text. std::nullopt when the input is used up.
std::optional<Text> nextKeyWaiting(Console& console);
// Presents the screen, then blocks until a key comes; never returns the empty text. A key already
// typed is taken at once, and the frame it supersedes left to the display (presentSuperseded).
// Ends the program (ProgramExit 0) when the input is used up (redirected input at its end, or a
// terminal hung up).
Text waitKey(Console& console);

}  // namespace kunnat::runtime
