// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_locales.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;

// Keeps test processes that share a folder from making the same locale at once. The lock goes when
// the descriptor is closed, and O_CLOEXEC keeps the commands run meanwhile from inheriting it.
class LocaleLock {
 public:
  explicit LocaleLock(const fs::path& path)
      : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    // Without LOCK_NB this waits until another holder is done.
    if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX) != 0) {
      throw std::runtime_error("cannot lock " + path.string());
    }
  }
  ~LocaleLock() { ::close(descriptor_); }
  LocaleLock(const LocaleLock&) = delete;
  LocaleLock& operator=(const LocaleLock&) = delete;

 private:
  int descriptor_;
};

}  // namespace

std::string madeLocaleFolder(const std::string& folder) {
  fs::create_directories(folder);
  // Taken after the folder exists, as the lock file lies in it, and held to the return, so a
  // process that waited finds the locales made and skips them.
  const LocaleLock lock(fs::path(folder) / ".lock");
  for (const std::string& locale : madeLocales) {
    const fs::path made = fs::path(folder) / locale;
    if (fs::exists(made / "LC_CTYPE")) continue;
    // A name such as de_DE.UTF-8 splits into -i de_DE and -f UTF-8.
    const std::size_t dot = locale.find('.');
    const std::string command = "localedef --no-archive -i " + locale.substr(0, dot) + " -f " +
                                locale.substr(dot + 1) + " '" + made.string() + "' >/dev/null 2>&1";
    // localedef warns, and may exit 1, over what a locale lacks; what counts is the LC_CTYPE.
    [[maybe_unused]] const int status = std::system(command.c_str());
    if (!fs::exists(made / "LC_CTYPE")) {
      throw std::runtime_error("localedef could not make " + locale +
                               " (scripts/deps.sh --tests installs the locales package)");
    }
  }
  return folder;
}

}  // namespace kunnat::support
