// SPDX-License-Identifier: GPL-3.0-or-later
// The Finnish and Swedish locales that the end-to-end tests and the benchmarks run the program in,
// made with localedef into a folder of the build tree once, for LOCPATH (a bare Debian has none).
#pragma once

#include <string>
#include <vector>

namespace kunnat::support {

// The locales made: "fi_FI.UTF-8", "sv_FI.UTF-8" and the 8-bit "fi_FI.ISO-8859-15".
inline const std::vector<std::string> madeLocales = {"fi_FI.UTF-8", "sv_FI.UTF-8",
                                                     "fi_FI.ISO-8859-15"};

// Makes every locale of madeLocales in folder where it is not there yet (under a lock, as tests run
// in parallel) and gives folder. Throws std::runtime_error when localedef fails (the locales
// package provides its sources: scripts/deps.sh --tests installs it).
std::string madeLocaleFolder(const std::string& folder);

}  // namespace kunnat::support
