// SPDX-License-Identifier: GPL-3.0-or-later
// The message for a data file that cannot be opened, shared by the municipality file and the log.
// What happens after the key (back to the menu, or a restart) is the caller's choice.
#pragma once

#include <string_view>

#include "runtime/console.hpp"

namespace kunnat::loading {

// Clears the screen, names the file on row 10 from column 28 ("Tiedostoa '...' Ei l\x94ydy",
// wrapped by the fit rule when the name is long), shows "<< Enter >>" on row 20 and waits for any
// key.
void showMissingFile(runtime::Console& console, std::string_view name);

}  // namespace kunnat::loading
