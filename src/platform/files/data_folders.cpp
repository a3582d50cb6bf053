// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/data_folders.hpp"

#include <algorithm>
#include <string_view>

namespace kunnat::platform {

namespace {

constexpr std::string_view programFolder = "kunnat";
constexpr std::string_view defaultDataDirs = "/usr/local/share:/usr/share";

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

// base/name, without the doubled "/" that a base given with a trailing one would leave.
std::string under(std::string_view base, std::string_view name) {
  while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
  // The base must not be empty, since back() needs a character; both callers check that first. A
  // base of "/" keeps its slash and gives "/kunnat".
  std::string folder(base);
  if (folder.back() != '/') folder += '/';
  return folder + std::string(name);
}

// Duplicates are found by spelling after trimming, so "/usr/share/" and "/usr/share" count once,
// at the earlier place in the search order.
void addAbsolute(std::vector<std::string>& folders, std::string_view base) {
  if (base.empty() || base.front() != '/') return;
  std::string folder = under(base, programFolder);
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
    folders.push_back(std::move(folder));
  }
}

}  // namespace

std::vector<std::string> dataFolders(const DataFolderSettings& settings) {
  std::vector<std::string> folders{"."};
  const bool ownHome = isSet(settings.xdgDataHome) && settings.xdgDataHome[0] == '/';
  if (ownHome) {
    addAbsolute(folders, settings.xdgDataHome);
  } else if (isSet(settings.home)) {
    // A relative HOME gives a relative folder here, which addAbsolute then drops.
    addAbsolute(folders, under(settings.home, ".local/share"));
  }
  std::string_view dirs = isSet(settings.xdgDataDirs) ? settings.xdgDataDirs : defaultDataDirs;
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    addAbsolute(folders, dirs.substr(0, colon));
    // The last entry has no colon and must be handled apart: npos + 1 wraps to 0, nothing would be
    // removed and the loop would never end. "/a::/b" yields "/a", an empty entry that is skipped,
    // and "/b".
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  return folders;
}

}  // namespace kunnat::platform
