// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a line reaches standard error: headed by the program's name, its control bytes
// shown as \xNN for the locale's encoding, so that no refused value, path or library message can
// drive the user's terminal. Not for a signal handler: the capture tells what it held itself.
#pragma once

#include <string_view>

namespace kunnat::platform {

// "kunnat: " + line + "\n" on standard error. Plain writes, nothing else allocated when memory
// has run out: it also tells that.
void tell(std::string_view line);

// "write error: " and the system's reason for the error number, told as above: output that
// could not be written (the screen, a report) is never passed for done.
void tellWriteError(int error);

}  // namespace kunnat::platform
