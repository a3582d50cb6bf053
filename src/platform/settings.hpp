// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting of the program, read from the environment once at the start and checked before
// the terminal is taken: each value is turned into what it configures, and a value a setting does
// not take ends the run before anything else happens. Besides this table only main.cpp reads the
// environment: TERM, and the locale through setlocale.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/environment.hpp"
#include "platform/files/data_folders.hpp"
#include "platform/files/host_path.hpp"
#include "platform/printers/printer_backends.hpp"
#include "runtime/contacts/log_rules.hpp"

namespace kunnat::platform {

struct Settings {
  PrinterSetting printer;
  DriveFolders drives;
  // Where the program's data files are looked for (XDG_DATA_HOME, XDG_DATA_DIRS, HOME).
  std::vector<std::string> dataFolders = platform::dataFolders({});
  // How a log is read and which of its contacts count (KUNNAT_ADIF_FIELD, KUNNAT_CONFIRMED, the
  // filters).
  runtime::LogRules logRules;

  bool operator==(const Settings&) const = default;
};

// A value a setting does not take. what() is the line for standard error, without "kunnat: ":
// "KUNNAT_PAPER: 'a5' is not one of a4, letter".
class BadSetting : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every setting, each as its name says; an unset or empty one keeps its default. Keywords match in
// any letter case. Throws BadSetting for the first value that is not taken, in the table's order.
Settings settingsFrom(const Environment& environment);

// A line for standard error for each name in the environment (entries "NAME=value", ended by a
// null pointer) that begins with KUNNAT_ but is no setting: a misspelt one would otherwise change
// nothing without a word. "KUNNAT_PAPPER is not a setting; ignored".
std::vector<std::string> unknownSettingWarnings(const char* const* environment);

}  // namespace kunnat::platform
