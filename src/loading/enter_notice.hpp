// SPDX-License-Identifier: GPL-3.0-or-later
// The "<< Enter >>" line that ends a missing-file message and a printer-fault message alike.
#pragma once

#include "runtime/console.hpp"

namespace kunnat::loading {

// Shows "<< Enter >>" on row 20 from column 35 and waits for any key.
void waitAtEnterNotice(runtime::Console& console);

}  // namespace kunnat::loading
