// SPDX-License-Identifier: GPL-3.0-or-later
// The locales the end-to-end tests run the program in. Every test process starts from the same
// language settings, whatever the user's are: LANG=C.UTF-8 and no LANGUAGE, LC_ALL or LC_MESSAGES,
// or, when KUNNAT_E2E_LANG names a locale, LANG set to that with the messages left in English (so
// that a run of the screen tests in Finnish compares its standard error with the same lines).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/test_locales.hpp"

namespace kunnat::support {

// The build tree's folder of the made locales (support::madeLocales), made the first time.
std::string localeFolder();

// The environment in which the program runs in locale (LANG) with LANGUAGE language, where
// language is empty for none: LOCPATH for the made locales besides.
std::vector<std::pair<std::string, std::string>> localeEnvironment(
    const std::string& locale, const std::string& language = "");

}  // namespace kunnat::support
