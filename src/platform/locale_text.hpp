// SPDX-License-Identifier: GPL-3.0-or-later
// Text in the locale's encoding (gettext's words, file names) as UTF-8, for what is drawn: cairo
// and SVG take nothing else. Reads the process's current LC_CTYPE; never sets it.
#pragma once

#include <string>
#include <string_view>

namespace kunnat::platform {

// Every character the locale reads, in UTF-8; a byte it cannot read is U+FFFD, so the result is
// always well-formed.
std::string utf8FromLocale(std::string_view text);

}  // namespace kunnat::platform
