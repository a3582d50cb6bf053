// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input as a pipe or a file: every byte is one key, untranslated, and the end is told.
#include "platform/redirected/pipe_keys.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace kunnat::platform {

using runtime::Text;

namespace {

using namespace std::chrono_literals;

// Bytes a keyboard would never deliver as such still come through one by one.
const std::string everyKindOfByte("a\r\n\x1b[A\xfd\xfe\x00\xc3\xa4", 11);

// Takes keys until next() gives nullopt, the end of the input. It asks with waiting on, so a
// pipe's write end must be closed first or this never returns.
std::vector<Text> drain(PipeKeySource& keys) {
  std::vector<Text> got;
  while (std::optional<Text> k = keys.next(true)) got.push_back(*k);
  return got;
}

std::vector<Text> oneByteTexts(std::string_view bytes) {
  std::vector<Text> texts;
  for (char b : bytes) texts.emplace_back(1, b);
  return texts;
}

struct Pipe {
  int fds[2];
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    closeWriter();
    ::close(fds[0]);
  }
  void write(std::string_view bytes) const {
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The -1 keeps the destructor from closing the descriptor a second time, when its number may
  // already belong to another file.
  void closeWriter() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
};

TEST(PipeKeySource, PipeBytesAreKeysAndPollingNeverWaits) {
  Pipe pipe;
  PipeKeySource keys(pipe.fds[0]);
  EXPECT_FALSE(keys.interactive());
  // An empty Text means no key yet while the writer is open; nullopt, below, means the end.
  EXPECT_EQ(keys.next(false), Text{});
  pipe.write(everyKindOfByte);
  EXPECT_EQ(keys.next(false), Text("a"));
  pipe.closeWriter();
  std::vector<Text> rest = drain(keys);
  EXPECT_EQ(rest, oneByteTexts(everyKindOfByte.substr(1)));
  EXPECT_EQ(keys.next(false), std::nullopt);
}

TEST(PipeKeySource, BlockingWaitsForTheWriter) {
  Pipe pipe;
  PipeKeySource keys(pipe.fds[0]);
  std::thread writer([&] {
    // The pause lets next(true) begin on an empty pipe.
    std::this_thread::sleep_for(50ms);
    pipe.write("k");
  });
  EXPECT_EQ(keys.next(true), Text("k"));
  writer.join();
}

TEST(PipeKeySource, RegularFile) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string big(10000, 'x');
  big += everyKindOfByte;
  std::fwrite(big.data(), 1, big.size(), file);
  // The key source reads the descriptor, not the stream: bytes left in the stream's buffer would
  // be missed, and without the rewind reading would start at the end.
  std::fflush(file);
  std::rewind(file);
  PipeKeySource keys(::fileno(file));
  EXPECT_EQ(keys.next(false), Text("x"));
  EXPECT_EQ(drain(keys), oneByteTexts(big.substr(1)));
  std::fclose(file);
}

TEST(PipeKeySource, DiscardDropsWhatIsWaiting) {
  Pipe pipe;
  PipeKeySource keys(pipe.fds[0]);
  pipe.write("abc");
  EXPECT_EQ(keys.next(false), Text("a"));
  // Both "b" and "c" must go, whether already read in or still in the pipe, yet the source stays
  // usable for "d".
  keys.discardWaiting();
  EXPECT_EQ(keys.next(false), Text{});
  pipe.write("d");
  EXPECT_EQ(keys.next(false), Text("d"));
}

}  // namespace
}  // namespace kunnat::platform
