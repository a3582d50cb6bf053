// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/test_locales.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;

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
  return madeLocaleFolder((fs::path(KUNNAT_BUILD_DIR) / "test-locales").string());
}

std::vector<std::pair<std::string, std::string>> localeEnvironment(const std::string& locale,
                                                                   const std::string& language) {
  std::vector<std::pair<std::string, std::string>> environment = {
      {"LANG", locale}, {"LC_MESSAGES", locale}, {"LOCPATH", localeFolder()}};
  if (!language.empty()) environment.emplace_back("LANGUAGE", language);
  return environment;
}

}  // namespace kunnat::support
