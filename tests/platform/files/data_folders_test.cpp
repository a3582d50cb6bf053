// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/data_folders.hpp"

#include <gtest/gtest.h>

namespace kunnat::platform {
namespace {

TEST(DataFolders, CurrentFolderThenTheUsersThenTheSystemsAsTheXdgRulesSay) {
  using Folders = std::vector<std::string>;
  const Folders system{"/usr/local/share/kunnat", "/usr/share/kunnat"};
  const auto with = [](Folders first, const Folders& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  const struct {
    DataFolderSettings settings;
    Folders folders;
  } cases[] = {
      {{}, with({"."}, system)},
      {{nullptr, nullptr, "/home/u"}, with({".", "/home/u/.local/share/kunnat"}, system)},
      {{nullptr, nullptr, "/home/u/"}, with({".", "/home/u/.local/share/kunnat"}, system)},
      {{nullptr, nullptr, "/"}, with({".", "/.local/share/kunnat"}, system)},
      // XDG_DATA_HOME wins over HOME; empty or relative, it is as if unset.
      {{"/data", nullptr, "/home/u"}, with({".", "/data/kunnat"}, system)},
      {{"/data//", nullptr, "/home/u"}, with({".", "/data/kunnat"}, system)},
      {{"", nullptr, "/home/u"}, with({".", "/home/u/.local/share/kunnat"}, system)},
      {{"data", nullptr, "/home/u"}, with({".", "/home/u/.local/share/kunnat"}, system)},
      // A relative or empty HOME gives no user folder.
      {{nullptr, nullptr, "home/u"}, with({"."}, system)},
      {{nullptr, nullptr, ""}, with({"."}, system)},
      // XDG_DATA_DIRS in its order; relative and empty entries are passed over, an empty
      // variable is the default, a folder already named is not named again.
      {{nullptr, "/opt/share:/usr/share", nullptr},
       {".", "/opt/share/kunnat", "/usr/share/kunnat"}},
      {{nullptr, "share::/opt/share/:", nullptr}, {".", "/opt/share/kunnat"}},
      {{nullptr, "", nullptr}, with({"."}, system)},
      {{nullptr, "share", nullptr}, {"."}},
      {{"/usr/share", "/usr/share:/opt", "/home/u"}, {".", "/usr/share/kunnat", "/opt/kunnat"}},
  };
  for (const auto& c : cases) {
    const auto shown = [](const char* value) {
      return value ? "'" + std::string(value) + "'" : "unset";
    };
    EXPECT_EQ(dataFolders(c.settings), c.folders)
        << "XDG_DATA_HOME " << shown(c.settings.xdgDataHome) << ", XDG_DATA_DIRS "
        << shown(c.settings.xdgDataDirs) << ", HOME " << shown(c.settings.home);
  }
}

}  // namespace
}  // namespace kunnat::platform
