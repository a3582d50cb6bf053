// SPDX-License-Identifier: GPL-3.0-or-later
// Which terminal a descriptor is, for the session and the standard-error capture, which each
// treat a second descriptor on the terminal drawn on unlike one on another terminal.
#pragma once

namespace kunnat::platform {

// True when both descriptors are terminals, and the same terminal device.
bool sameTerminal(int first, int second);

}  // namespace kunnat::platform
