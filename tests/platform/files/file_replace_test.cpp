// SPDX-License-Identifier: GPL-3.0-or-later
// A file written whole or not at all: replaced with its old mode, or left as it was when a write
// fails, with no temporary file left beside it.
#include "platform/files/file_replace.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/temp_tree.hpp"

namespace kunnat::platform {
namespace {

namespace fs = std::filesystem;

// Replaces a file and reads back its text, mode and neighbours, first with a write that succeeds,
// then with one that fails halfway, then in a folder that is not there. The second step relies on
// the text the first one left.
std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

std::size_t filesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(FileReplace, TheFileIsReplacedWholeOrNotAtAll) {
  support::TempTree tree;
  const fs::path target = tree.write("kartta.svg", "old");
  ::chmod(target.c_str(), 0640);
  replaceFile(target.string(), "new map", 0640);
  EXPECT_EQ(contents(target), "new map");
  struct stat info {};
  ::stat(target.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  int calls = 0;
  // The first call really writes half of what it is given and the next fails, so the fault comes
  // with part of the new text already written.
  const FileWriter fullDisk = [&](int descriptor, const void* data, std::size_t size) -> ssize_t {
    if (++calls == 1) return ::write(descriptor, data, size / 2);
    errno = ENOSPC;
    return -1;
  };
  try {
    replaceFile(target.string(), "a map too big for the disk", 0640, fullDisk);
    ADD_FAILURE();
  } catch (const FileReplaceFailure& failure) {
    EXPECT_EQ(failure.error(), ENOSPC);
    // True once a file has been made to write into; below, the missing folder stops the work
    // before that, and it is false.
    EXPECT_TRUE(failure.created());
    EXPECT_NE(std::string(failure.what()).find("No space left on device"), std::string::npos);
  }
  EXPECT_EQ(contents(target), "new map");
  // Only the target may remain; a leftover temporary file would make two.
  EXPECT_EQ(filesIn(tree.root()), 1u);

  try {
    replaceFile((tree.root() / "puuttuu" / "kartta.svg").string(), "x", 0644);
    ADD_FAILURE();
  } catch (const FileReplaceFailure& failure) {
    EXPECT_EQ(failure.error(), ENOENT);
    EXPECT_FALSE(failure.created());
  }
}

}  // namespace
}  // namespace kunnat::platform
