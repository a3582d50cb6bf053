// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's data files are looked for: the current folder, then the user's and the
// system's data folders as the XDG base directory rules give them. Plain strings in, folder names
// out; nothing here touches the file system.
#pragma once

#include <string>
#include <vector>

namespace kunnat::platform {

// What the lookup is made of, as the environment gives it: nullptr for a variable that is unset.
struct DataFolderSettings {
  const char* xdgDataHome = nullptr;
  const char* xdgDataDirs = nullptr;
  const char* home = nullptr;
};

// ".", then $XDG_DATA_HOME/kunnat (default $HOME/.local/share/kunnat), then each folder of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share) with /kunnat after it. A relative path in
// either variable is ignored, an empty or unset variable means its default; without an absolute
// HOME there is no default user folder. A folder already in the list is not repeated.
std::vector<std::string> dataFolders(const DataFolderSettings& settings);

}  // namespace kunnat::platform
