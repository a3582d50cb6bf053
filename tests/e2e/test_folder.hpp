// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh, empty folder of the running test's own in the temporary folder, for the end-to-end
// fixtures that run the binary in a copy of the data.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kunnat::support {

// Named after kind, the process and the test; emptied if a run before left it behind.
inline std::filesystem::path testFolder(std::string_view kind) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("kunnat-" + std::string(kind) + "-" + std::to_string(getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace kunnat::support
