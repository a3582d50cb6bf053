// SPDX-License-Identifier: GPL-3.0-or-later
// Where gettext finds the program's catalogs: the build tree's when the program runs from there
// (make run, the tests), else the installed ones under the prefix.
#pragma once

namespace kunnat::platform {

// Binds the text domain to its catalogs. Call after setlocale(LC_ALL, "").
void useMessageCatalogs();

}  // namespace kunnat::platform
