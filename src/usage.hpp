// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line tells of itself: the synopsis, and the help (--help), which gives the
// options and the settings one line each in the user's language and leaves the rest to the manual.
// An option or a setting added to the program is a row in one of the tables in usage.cpp.
#pragma once

#include <string>

namespace kunnat {

// "Usage: kunnat ..." and the lines under it, aligned under the first: told after a wrong argument
// and at the head of the help.
std::string usageText();

// The whole of --help, in the locale's encoding.
std::string helpText();

}  // namespace kunnat
