// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/host_path.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/failure.hpp"
#include "support/temp_tree.hpp"

namespace kunnat::platform {

using runtime::closeTextFile;
using runtime::ErrorNumber;
using runtime::Failure;
using runtime::openTextFile;
using runtime::readItem;
using runtime::TextFile;

namespace {

using namespace std::string_literals;

// What a typed path gives: the first item of the file, or the number of the failure.
struct Outcome {
  // Holds "<end>" when the file opened but had no item, and stays empty when the lookup failed.
  std::string firstItem;
  // Value-initialised to zero, which stands for no failure, so item() can leave it out.
  ErrorNumber failure{};
  // Both members are compared: an expected failure must come with an empty item, and an expected
  // item with number zero.
  bool operator==(const Outcome&) const = default;
};

// Lets GoogleTest print a mismatch as the item and the number instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << "{\"" << outcome.firstItem << "\", " << static_cast<int>(outcome.failure) << "}";
}

// Runs a typed path through the whole chain of lookup, open, first read and close. A Failure
// thrown at any of these steps becomes an Outcome, so tests can compare successes and failures in
// the same way. The name hides the POSIX call inside this namespace, which is why the sparse file
// test has to write ::open.
Outcome open(std::string_view typed, const DriveFolders& drives) {
  try {
    HostFiles files(drives);
    TextFile file = openTextFile(files, typed);
    // The marker keeps a file without items apart from one whose first item is an empty string.
    Outcome outcome{readItem(file).value_or("<end>")};
    closeTextFile(file);
    return outcome;
  } catch (const Failure& failure) {
    return {"", failure.number()};
  }
}

Outcome item(std::string text) { return {std::move(text)}; }
Outcome failure(ErrorNumber number) { return {"", number}; }

// Members are built in the order they are declared: root reads tree, and drives reads root, so
// that order must stay.
class HostPathTest : public ::testing::Test {
 protected:
  // The stored names mix upper and lower case on purpose, so that a typed name in either case
  // differs from the one on disk.
  void SetUp() override {
    tree.write("logs/Loki.Txt", "loki\r\n");
    tree.write("ohc6.dat", "601Kaskinen\r\n");
    // The folder is stored with a UTF-8 "ä"; the tests type it as 0x84 or 0x8E, the small and
    // capital letter in code page 437.
    tree.write("J\xc3\xa4rvi/x.txt", "utf8\r\n");
    tree.folder("empty");
    // A FIFO that nobody writes to: a plain blocking open for reading would hang the test here.
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
  }

  support::TempTree tree;
  const std::string root = tree.root().string();
  const DriveFolders drives{{'C', root}};
  const DriveFolders none;
};

TEST_F(HostPathTest, NamesAreFoundWhateverTheirCaseAndSeparators) {
  const struct {
    std::string typed;
    Outcome expected;
  } cases[] = {
      {root + "/logs/Loki.Txt", item("loki")},   {root + "/LOGS/LOKI.TXT", item("loki")},
      {root + "\\logs\\loki.txt", item("loki")}, {root + "//logs\\\\./loki.txt", item("loki")},
      {root + "/J\x84RVI/X.TXT", item("utf8")},  // typed in code page 437, stored in UTF-8
      {root + "/j\x8ervi/x.txt", item("utf8")},  {"C:\\LOGS\\LOKI.TXT", item("loki")},
      {"c:logs/loki.txt", item("loki")},         {"C:\\OHC6.DAT", item("601Kaskinen")},
  };
  for (const auto& c : cases) EXPECT_EQ(open(c.typed, drives), c.expected) << c.typed;
}

TEST_F(HostPathTest, BareNameIsLookedUpInTheCurrentFolder) {
  // The lookups below have no root in front, so their result hangs on the current folder of the
  // process.
  support::ScopedCurrentDirectory inTree(tree.root());
  EXPECT_EQ(open("OHC6.DAT", none), item("601Kaskinen"));
  EXPECT_EQ(open("OHC7.DAT", none), failure(ErrorNumber::fileNotFound));
  EXPECT_EQ(open("LOGS\\LOKI.TXT", none), item("loki"));
}

// The program's own files: the first data folder that has one wins, the current folder first; a
// user's folder before the system's overrides it; names match as in a typed path.
TEST_F(HostPathTest, DataFileFromTheFirstDataFolderThatHasIt) {
  tree.write("user/kunnat/OHC6.DAT", "601Oma\r\n");
  tree.write("system/kunnat/OHC6.DAT", "601Asennettu\r\n");
  tree.write("system/kunnat/Ohc7.Dat", "701Asennettu\r\n");
  tree.write("system/kunnat/OHC8.DAT/x", "a folder by the name\r\n");
  tree.write("elsewhere/kunnat", "a file where a folder is looked for\r\n");
  // Folders that cannot be looked in are passed over: a name too long, a file, one not there.
  const std::string tooLong = root + "/" + std::string(5000, 'x') + "/kunnat";
  const std::vector<std::string> folders{".",
                                         tooLong,
                                         root + "/missing/kunnat",
                                         root + "/elsewhere/kunnat",
                                         root + "/user/kunnat",
                                         root + "/system/kunnat"};
  const auto openData = [&](std::string_view name) -> Outcome {
    try {
      HostFiles files({}, folders);
      TextFile file(files.openDataFile(name));
      Outcome outcome{readItem(file).value_or("<end>")};
      closeTextFile(file);
      return outcome;
    } catch (const Failure& failure) {
      return {"", failure.number()};
    }
  };
  {
    support::ScopedCurrentDirectory inTree(tree.folder("empty"));
    EXPECT_EQ(openData("OHC6.DAT"), item("601Oma"));
    EXPECT_EQ(openData("OHC7.DAT"), item("701Asennettu"));
    EXPECT_EQ(openData("OHC8.DAT"), failure(ErrorNumber::pathFileAccessError));
    EXPECT_EQ(openData("OHC9.DAT"), failure(ErrorNumber::fileNotFound));
    EXPECT_EQ(HostFiles({}, folders).dataFolders(), folders);
    // What each folder said, where it could not be looked in at all.
    HostFiles files({}, folders);
    EXPECT_THROW(files.openDataFile("OHC9.DAT"), Failure);
    EXPECT_EQ(
        files.searchedFolders(),
        (std::vector<std::string>{".", tooLong + " (File name too long)", root + "/missing/kunnat",
                                  root + "/elsewhere/kunnat (Not a directory)",
                                  root + "/user/kunnat", root + "/system/kunnat"}));
  }
  support::ScopedCurrentDirectory inTree(tree.root());
  EXPECT_EQ(openData("OHC6.DAT"), item("601Kaskinen"));  // ohc6.dat of the current folder
}

TEST_F(HostPathTest, FailuresOfTheLookup) {
  const struct {
    std::string typed;
    ErrorNumber expected;
  } cases[] = {
      {"", ErrorNumber::badFileNameOrNumber},
      {"LPT1:", ErrorNumber::badFileName},
      {"lpt2:loki.txt", ErrorNumber::badFileName},
      {"Cons:", ErrorNumber::badFileName},
      {"kybd:", ErrorNumber::badFileName},
      {"PIPE:", ErrorNumber::badFileName},
      {root + "/logs/*.txt", ErrorNumber::badFileName},
      {root + "/logs/lok?.txt", ErrorNumber::badFileName},
      {root + "/logs/lo\0ki.txt"s, ErrorNumber::badFileName},
      {root + "/logs:loki.txt", ErrorNumber::badFileName},
      {"D:\\LOGS\\LOKI.TXT", ErrorNumber::pathNotFound},  // no drive D set up
      {root + "/nothing/loki.txt", ErrorNumber::pathNotFound},
      {root + "/ohc6.dat/loki.txt", ErrorNumber::pathNotFound},  // a file is no folder
      {root + "/logs/nothing.txt", ErrorNumber::fileNotFound},
      {root + "/logs", ErrorNumber::pathFileAccessError},
      {root + "/empty/", ErrorNumber::pathFileAccessError},
      {"C:\\", ErrorNumber::pathFileAccessError},
      {root + "/pipe", ErrorNumber::pathFileAccessError},  // would wait for a writer
      {"/dev/zero", ErrorNumber::pathFileAccessError},     // would never end
      {"/dev/null", ErrorNumber::pathFileAccessError},
  };
  for (const auto& c : cases) EXPECT_EQ(open(c.typed, drives), failure(c.expected)) << c.typed;
  EXPECT_EQ(open("C:\\LOGS\\LOKI.TXT", none), failure(ErrorNumber::pathNotFound));
  // A drive whose folder is missing, or is a file, is a missing folder of the path.
  for (const std::string& folder : {root + "/nothing", root + "/ohc6.dat"}) {
    // D is set up here, unlike in the table above, so the failure comes from the folder it points
    // to.
    const DriveFolders drive{{'D', folder}};
    for (const char* typed : {"D:", "D:\\", "D:OHC6.DAT"}) {
      EXPECT_EQ(open(typed, drive), failure(ErrorNumber::pathNotFound)) << folder << " " << typed;
    }
  }
}

// The holes of a sparse file are skipped, not read; what stands around them still joins up, as
// the NULs between vanish.
TEST_F(HostPathTest, HolesOfASparseFileAreNulsThatVanish) {
  // The text ends up as "ab" at 0, "cd" at 256 MiB and at 512 MiB, and CR LF "ef" seven bytes past
  // 768 MiB. With the NULs gone this reads "abcdcd", then "ef".
  const std::string path = tree.write("sparse.txt", "ab").string();
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  for (const off_t at : {off_t{256} << 20, off_t{512} << 20}) {
    ASSERT_EQ(::pwrite(fd, "cd", 2, at), 2);
  }
  // The odd offset leaves seven NULs directly before the line end, so NULs stored beside text must
  // vanish as well as those in holes.
  ASSERT_EQ(::pwrite(fd, "\r\nef", 4, (off_t{768} << 20) + 7), 4);
  // Stretches the file to 1 GiB, so it also ends in a hole; the NULs after "ef" must not make a
  // third item.
  ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
  ::close(fd);
  TextFile file(openHostFile(path, none));
  EXPECT_EQ(readItem(file), "abcdcd");
  EXPECT_EQ(readItem(file), "ef");
  EXPECT_EQ(readItem(file), std::nullopt);
}

// Every /proc file says its size is 0, however much it holds: it is read to its real end, and the
// hole skip there never takes the reading back to its start.
TEST_F(HostPathTest, AFileLargerThanItsSizeIsReadToItsEndOnce) {
  for (const char* path : {"/proc/self/cmdline", "/proc/self/environ"}) {
    const std::unique_ptr<runtime::ByteSource> source = openHostFile(path, none);
    std::vector<std::uint8_t> block(4096);
    std::string bytes;
    for (int reads = 0; reads < 10000; ++reads) {
      const std::size_t count = source->read(block.data(), block.size());
      if (count == 0) break;
      bytes.append(reinterpret_cast<const char*>(block.data()), count);
      if (block[count - 1] == 0) {
        EXPECT_EQ(source->skipHole(), 0u) << path;
      }
    }
    EXPECT_FALSE(bytes.empty()) << path;
    EXPECT_EQ(source->skipHole(), 0u) << path;
    EXPECT_EQ(source->read(block.data(), block.size()), 0u) << path << " read again from its start";
  }
}

// A hole's skip says how far it went, and only ever forward.
TEST_F(HostPathTest, AHoleSkipGivesHowFarItWent) {
  const std::string path = tree.write("sparse.adi", "<CALL:5>OH6FI").string();
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{64} << 20), 0);
  ::close(fd);
  const std::unique_ptr<runtime::ByteSource> source = openHostFile(path, none);
  std::vector<std::uint8_t> block(64 * 1024);
  ASSERT_EQ(source->read(block.data(), block.size()), block.size());
  const std::uint64_t skipped = source->skipHole();
  // A file system that cannot tell where a hole ends skips nothing, and the NULs are read.
  EXPECT_TRUE(skipped == 0 || skipped == (std::uint64_t{64} << 20) - block.size()) << skipped;
  if (skipped > 0) {
    EXPECT_EQ(source->read(block.data(), block.size()), 0u);
  }
  EXPECT_EQ(source->skipHole(), 0u);
}

TEST_F(HostPathTest, SocketIsNoFile) {
  const std::string path = root + "/socket";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must be strictly shorter than the field, because the copy below takes its terminating
  // NUL too.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Binding is what creates the socket's entry in the folder; nothing needs to listen on it.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(open(path, none), failure(ErrorNumber::pathFileAccessError));
  close(fd);
}

TEST_F(HostPathTest, UnreadableFileOrFolderIsPermissionDenied) {
  const std::string secret = tree.write("secret.txt", "x\r\n").string();
  const std::string hidden = tree.write("closed/x.txt", "x\r\n").string();
  ASSERT_EQ(chmod(secret.c_str(), 0), 0);
  ASSERT_EQ(chmod((root + "/closed").c_str(), 0), 0);
  // The child's ordinary user must be able to pass through the root folder, so that only the two
  // zero modes can refuse it.
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  // Root reads every file, so the lookups run as an ordinary user in a child process.
  const auto check = [&] {
    // The group goes first, since after setuid the process may no longer change it. Exit code 2
    // means the user could not be switched, 1 that a lookup gave the wrong outcome.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
    const Outcome refused = failure(ErrorNumber::permissionDenied);
    std::_Exit(open(secret, none) == refused && open(hidden, none) == refused ? 0 : 1);
  };
  // The check runs in a child, so the dropped user does not carry over to the tests that follow.
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
  // With mode 0 an ordinary user could not list the folder to delete what is in it.
  chmod((root + "/closed").c_str(), 0755);
}

TEST(SameNameIgnoringCase, FoldsAsciiAndNordicLettersOnly) {
  EXPECT_TRUE(sameNameIgnoringCase("OHC6.DAT", "ohc6.dat"));
  // Capital "ÄÖÅ" in code page 437 against small "äöå" in UTF-8: case and encoding differ at once.
  EXPECT_TRUE(sameNameIgnoringCase("\x8e\x99\x8f", "\xc3\xa4\xc3\xb6\xc3\xa5"));
  EXPECT_TRUE(sameNameIgnoringCase("\x8e\x99\x8f", "\x84\x94\x86"));
  EXPECT_FALSE(sameNameIgnoringCase("OHC6.DAT", "ohc6.dat "));
  // "ä" against "ö": folding must not merge different letters.
  EXPECT_FALSE(sameNameIgnoringCase("a\x84", "a\xc3\xb6"));
}

}  // namespace
}  // namespace kunnat::platform
