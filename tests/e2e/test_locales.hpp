// SPDX-License-Identifier: GPL-3.0-or-later
// The locales the end-to-end tests run the program in. Every test process starts from the same
// language settings, whatever the user's are: LANG=C.UTF-8 and no LANGUAGE, LC_ALL or LC_MESSAGES,
// or, when KUNNAT_E2E_LANG names a locale, LANG set to that with the messages left in English (so
// that a run of the screen tests in Finnish compares its standard error with the same lines).
// The Finnish and Swedish locales are made with localedef into the build tree once, for LOCPATH.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kunnat::support {

// The locales made: "fi_FI.UTF-8", "sv_FI.UTF-8" and the 8-bit "fi_FI.ISO-8859-15".
inline const std::vector<std::string> madeLocales = {"fi_FI.UTF-8", "sv_FI.UTF-8",
                                                     "fi_FI.ISO-8859-15"};

// The folder that holds the made locales, making them the first time (under a lock, as the tests
// run in parallel). Throws std::runtime_error when localedef fails (the locales package provides
// its sources: scripts/deps.sh --tests installs it).
std::string localeFolder();

// The environment in which the program runs in locale (LANG) with LANGUAGE language, where
// language is empty for none: LOCPATH for the made locales besides.
std::vector<std::pair<std::string, std::string>> localeEnvironment(
    const std::string& locale, const std::string& language = "");

}  // namespace kunnat::support
