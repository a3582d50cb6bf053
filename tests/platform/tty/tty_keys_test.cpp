// SPDX-License-Identifier: GPL-3.0-or-later
// Keys from a real pseudo-terminal: waiting blocks without using the processor, a key or a
// resize ends the wait, keys typed meanwhile stay queued, a hang-up ends the input.
#include "platform/tty/tty_keys.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/tty/system_clock.hpp"
#include "runtime/keyboard/keyboard.hpp"
#include "runtime/keyboard/keys.hpp"
#include "support/fakes.hpp"
#include "support/pseudo_terminal.hpp"

namespace kunnat::platform {

using runtime::Console;
using runtime::Display;
using runtime::Screen;
using runtime::Text;
using runtime::waitKey;
namespace key = runtime::key;

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

std::chrono::microseconds threadCpuTime() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

class TtyKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(slave, 0);
    termios mode{};
    ::tcgetattr(slave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);
    ASSERT_EQ(::pipe2(resize, O_NONBLOCK), 0);
  }
  void TearDown() override {
    for (int fd : resize) {
      if (fd >= 0) ::close(fd);
    }
  }
  void type(std::string_view bytes) const { pty.type(bytes); }
  // Lets typed bytes cross the pseudo-terminal before the test looks for them.
  static void settle() { std::this_thread::sleep_for(20ms); }

  support::PseudoTerminal pty;
  const int slave = pty.slave;
  int resize[2] = {-1, -1};
  SystemClock clock;
};

TEST_F(TtyKeys, BlockedWaitEndsWhenAKeyArrivesAndCostsNoProcessorTime) {
  TtyKeySource source(slave, resize[0], clock, {});
  std::thread typist([&] {
    std::this_thread::sleep_for(300ms);
    type("\x1b[A");
  });
  auto start = Steady::now();
  auto cpuBefore = threadCpuTime();
  EXPECT_EQ(source.next(true), key::extended(key::code::up));
  auto waited = Steady::now() - start;
  auto cpu = threadCpuTime() - cpuBefore;
  typist.join();
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(cpu, 30ms) << "busy waiting";
}

TEST_F(TtyKeys, LoneEscComesAfterItsTimeout) {
  TtyKeySource source(slave, resize[0], clock, {});
  type("\x1b");
  auto start = Steady::now();
  EXPECT_EQ(source.next(true), key::character(key::escape));
  auto waited = Steady::now() - start;
  EXPECT_GE(waited, 30ms);
  EXPECT_LT(waited, 500ms);
}

// A display that counts the repaints asked of it.
class RepaintCounter : public Display {
 public:
  void present(Screen&) override {}
  void repaint(Screen&) override { ++repaints; }
  bool interactive() const override { return true; }
  int repaints = 0;
};

TEST_F(TtyKeys, ResizeRepaintsAndTheWaitGoesOn) {
  TtyKeySource source(slave, resize[0], clock, {});
  Screen screen;
  RepaintCounter display;
  support::MemoryFiles files;
  runtime::Notices notices;
  Console console{screen, display, source, clock, files, notices};
  std::thread events([&] {
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(::write(resize[1], "w", 1), 1);
    std::this_thread::sleep_for(100ms);
    type("x");
  });
  EXPECT_EQ(waitKey(console), Text("x"));
  events.join();
  EXPECT_EQ(display.repaints, 1);
}

// Stands for the display: whether the window is too small, and the keys dropped meanwhile.
struct FakeGate : KeyGate {
  bool screenHidden() const override { return hidden; }
  void keysDropped(int count) override { drops.push_back(count); }
  bool hidden = false;
  std::vector<int> drops;
};

TEST_F(TtyKeys, AResizeComesBeforeKeysAndKeysAreDroppedWhileTheScreenIsHidden) {
  FakeGate gate;
  TtyKeySource source(slave, resize[0], clock, {}, {}, &gate);
  const auto resized = [&] { ASSERT_EQ(::write(resize[1], "w", 1), 1); };
  type("a");
  settle();
  resized();
  // The display learns the new size before a key typed meanwhile acts; only a blocking call
  // takes the resize.
  EXPECT_EQ(source.next(false), Text{});
  EXPECT_EQ(source.next(true), Text{});
  gate.hidden = true;  // the repaint found the window too small
  type("b\x1b[2~");
  settle();
  EXPECT_EQ(source.next(false), Text{});
  EXPECT_EQ(gate.drops, std::vector<int>{3}) << "a, b and Ins";

  // A blocking wait drops what comes and goes on waiting, until the next resize.
  gate.drops.clear();
  std::thread events([&] {
    type("cd");
    std::this_thread::sleep_for(100ms);
    resized();
  });
  EXPECT_EQ(source.next(true), Text{});
  events.join();
  int dropped = 0;
  for (int count : gate.drops) dropped += count;
  EXPECT_EQ(dropped, 2) << "c and d, together or apart";

  // Keys typed before the resize that ends the notice is seen were typed while it stood.
  gate.drops.clear();
  type("e");
  settle();
  resized();
  EXPECT_EQ(source.next(false), Text{});
  EXPECT_EQ(gate.drops, std::vector<int>{1});
  EXPECT_EQ(source.next(true), Text{});
  gate.hidden = false;
  type("f");
  EXPECT_EQ(source.next(true), Text("f"));
}

TEST_F(TtyKeys, KeysTypedMeanwhileWaitInOrder) {
  TtyKeySource source(slave, resize[0], clock, {});
  EXPECT_TRUE(source.interactive());
  EXPECT_EQ(source.next(false), Text{});
  type("ab\xc3\xa4\x1b[15~");
  settle();
  EXPECT_EQ(source.next(false), Text("a"));
  EXPECT_EQ(source.next(false), Text("b"));
  EXPECT_EQ(source.next(false), key::character(0x84));
  EXPECT_EQ(source.next(false), key::extended(63));
  EXPECT_EQ(source.next(false), Text{});
}

// A paste far beyond the keys the source keeps decoded: the rest waits in the terminal, and the
// keys still come in order, none lost. The bound falls inside an Esc sequence, which is read whole:
// left half read while the keys before it are taken, its Esc would time out.
TEST_F(TtyKeys, APasteIsReadAsItsKeysAreTaken) {
  {
    // Taking keys one by one does not read the rest of the paste into memory.
    TtyKeySource source(slave, resize[0], clock, {});
    type(std::string(8000, 'x'));
    for (int round = 0; round < 10; ++round) {
      settle();
      for (int i = 0; i < 20; ++i) EXPECT_EQ(source.next(false), Text("x"));
    }
    int unread = 0;
    ::ioctl(slave, FIONREAD, &unread);
    EXPECT_GT(unread, 0) << "the whole paste was read";
    source.discardWaiting();
  }
  support::FakeClock slowClock;
  TtyKeySource source(slave, resize[0], slowClock, {});
  const std::size_t before = 4095, after = 60000;
  const std::string paste = std::string(before, 'x') + "\x1b[A" + std::string(after, 'y') + "5";
  std::thread typist([&] { type(paste); });
  std::vector<Text> keys;
  const auto deadline = Steady::now() + 20s;
  while ((keys.empty() || keys.back() != "5") && Steady::now() < deadline) {
    std::optional<Text> keyText = source.next(false);
    if (!keyText) break;  // the input ended: keys were lost
    if (keyText->empty()) continue;
    keys.push_back(std::move(*keyText));
    slowClock.sleepFor(100ms);  // far past the Esc timeout between any two reads
  }
  typist.join();
  ASSERT_EQ(keys.size(), before + 1 + after + 1);
  EXPECT_EQ(std::count(keys.begin(), keys.begin() + before, Text("x")), before);
  EXPECT_EQ(keys[before], key::extended(key::code::up));
  EXPECT_EQ(std::count(keys.begin() + before + 1, keys.end() - 1, Text("y")), after);
}

TEST_F(TtyKeys, DiscardDropsDecodedAndUnreadKeys) {
  TtyKeySource source(slave, resize[0], clock, {});
  type("ab");
  settle();
  EXPECT_EQ(source.next(false), Text("a"));  // b is now decoded and queued
  type("cd");
  settle();
  source.discardWaiting();
  EXPECT_EQ(source.next(false), Text{});
}

// TERM may name a terminal whose Backspace sends 8 (vt100, vt220) while the one in use sends
// 127; the erase character the terminal's line was set up with tells which byte it really is.
TEST_F(TtyKeys, TheEraseCharacterTellsWhatBackspaceSends) {
  const struct {
    cc_t erase;
    Text for8;
    Text for127;
  } cases[] = {
      {0x7f, key::character(key::backspace), key::character(key::backspace)},
      {0x08, key::character(key::backspace), key::character(key::ctrlBackspace)},
  };
  for (const auto& [erase, for8, for127] : cases) {
    termios mode{};
    ::tcgetattr(slave, &mode);
    mode.c_cc[VERASE] = erase;
    ::tcsetattr(slave, TCSANOW, &mode);
    // terminfo says the opposite of the line each time.
    const char* kbs = erase == 0x7f ? "\x08" : "\x7f";
    TtyKeySource source(slave, resize[0], clock, {.terminfoKeys = {{kbs, "kbs"}}});
    type("\x08\x7f");
    settle();
    EXPECT_EQ(source.next(false), for8) << int(erase);
    EXPECT_EQ(source.next(false), for127) << int(erase);
  }
}

TEST_F(TtyKeys, HangUpEndsTheInput) {
  TtyKeySource source(slave, resize[0], clock, {});
  type("q");
  settle();
  EXPECT_EQ(source.next(true), Text("q"));
  ::close(pty.master);
  pty.master = -1;
  EXPECT_EQ(source.next(true), std::nullopt);
  EXPECT_EQ(source.next(false), std::nullopt);
}

}  // namespace
}  // namespace kunnat::platform
