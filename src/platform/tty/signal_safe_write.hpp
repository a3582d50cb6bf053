// SPDX-License-Identifier: GPL-3.0-or-later
// Writing from a signal handler, for the session and the standard-error capture.
#pragma once

#include <string_view>

namespace kunnat::platform {

// All the bytes, by write(2) and poll(2) only, with a bounded wait on a descriptor that takes
// nothing, so that a stuck terminal cannot hold the process at its end: what it will not take in
// about a second is dropped. Async-signal-safe; errno may change.
void writeAll(int fd, std::string_view bytes);

}  // namespace kunnat::platform
