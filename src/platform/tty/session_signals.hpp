// SPDX-License-Identifier: GPL-3.0-or-later
// The signal apparatus of the terminal session, apart from its modes: handlers that give the
// terminal back on every signal that would end the process (which then ends by that signal), on a
// crash, on std::terminate and on a sanitizer's report; that hand it back over a stop and take it
// again on a continue; that tell the key source of a resize. They run on an alternate stack, so a
// stack overflow is handled too. Handlers reach only static storage: one session is the active one.
#pragma once

#include "platform/tty/tty_session.hpp"

namespace kunnat::platform {

// Makes state the active session and installs the handlers, on an alternate stack of the state's
// own unless one is set up already. Only one session may be active at a time.
void installSessionSignals(TtySession::State& state);
// The handlers that were there before, the alternate stack taken down, no session active.
void removeSessionSignals(TtySession::State& state);

}  // namespace kunnat::platform
