// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_catalogs.hpp"

#include <libintl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/text/messages.hpp"

namespace kunnat::platform {

void useMessageCatalogs() {
  std::string folder = KUNNAT_LOCALEDIR;
  // A build tree has its CMakeCache.txt beside the program, and its catalogs in locale/.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path tree = program.parent_path();
    struct stat info {};
    if (::stat((tree / "CMakeCache.txt").c_str(), &info) == 0) folder = tree / "locale";
  }
  ::bindtextdomain(runtime::messageDomain, folder.c_str());
  ::textdomain(runtime::messageDomain);
}

}  // namespace kunnat::platform
