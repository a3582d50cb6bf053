// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/test_locales.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;

class LocaleLock {
 public:
  explicit LocaleLock(const fs::path& path)
      : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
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

// The same start for every test, set before the first test runs.
class LanguageSettings : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LOCPATH"}) {
      ::unsetenv(name);
    }
    const char* asked = std::getenv("KUNNAT_E2E_LANG");
    const std::string locale = asked != nullptr ? asked : "";
    // Not for the program, which would warn of a KUNNAT_ name that is no setting of its.
    ::unsetenv("KUNNAT_E2E_LANG");
    if (locale.empty()) {
      ::setenv("LANG", "C.UTF-8", 1);
      return;
    }
    ::setenv("LANG", locale.c_str(), 1);
    ::setenv("LC_MESSAGES", "C.UTF-8", 1);
    ::setenv("LOCPATH", localeFolder().c_str(), 1);
  }
};

[[maybe_unused]] ::testing::Environment* const languageSettings =
    ::testing::AddGlobalTestEnvironment(new LanguageSettings);

}  // namespace

std::string localeFolder() {
  const fs::path folder = fs::path(KUNNAT_BUILD_DIR) / "test-locales";
  fs::create_directories(folder);
  const LocaleLock lock(folder / ".lock");
  for (const std::string& locale : madeLocales) {
    if (fs::exists(folder / locale / "LC_CTYPE")) continue;
    const std::size_t dot = locale.find('.');
    const std::string command = "localedef --no-archive -i " + locale.substr(0, dot) + " -f " +
                                locale.substr(dot + 1) + " '" + (folder / locale).string() +
                                "' >/dev/null 2>&1";
    // localedef warns, and may exit 1, over what a locale lacks; what counts is the LC_CTYPE.
    [[maybe_unused]] const int status = std::system(command.c_str());
    if (!fs::exists(folder / locale / "LC_CTYPE")) {
      throw std::runtime_error("localedef could not make " + locale +
                               " (scripts/deps.sh --tests installs the locales package)");
    }
  }
  return folder.string();
}

std::vector<std::pair<std::string, std::string>> localeEnvironment(const std::string& locale,
                                                                   const std::string& language) {
  std::vector<std::pair<std::string, std::string>> environment = {
      {"LANG", locale}, {"LC_MESSAGES", locale}, {"LOCPATH", localeFolder()}};
  if (!language.empty()) environment.emplace_back("LANGUAGE", language);
  return environment;
}

}  // namespace kunnat::support
