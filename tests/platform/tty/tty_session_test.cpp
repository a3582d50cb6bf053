// SPDX-License-Identifier: GPL-3.0-or-later
// The session guard on a real pseudo-terminal: modes set for the run, and the terminal given back
// exactly as it was at the end and when a signal ends the process.
#include "platform/tty/tty_session.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "support/pseudo_terminal.hpp"
#include "support/sanitizers.hpp"

namespace kunnat::platform {
namespace {

using Pty = support::PseudoTerminal;

void expectSameModes(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(a.c_cc[i], b.c_cc[i]) << i;
}

const TerminalCapabilities& xterm() {
  static const TerminalCapabilities caps = loadTerminalCapabilities("xterm-256color");
  return caps;
}

TEST(TtySession, RawForTheRunAndGivenBackAtTheEnd) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  {
    TtySession session(pty.slave, pty.slave, xterm());
    const termios raw = pty.modes();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_TRUE(session.extendedKeysRequested());
    EXPECT_EQ(pty.output(),
              "\x1b[?1049h\x1b[22;0;0t\x1b[?1h\x1b=\x1b[?25l"
              "\x1b[>4;2m\x1b[?1036s\x1b[?1036h\x1b[?4m\x1b[?u\x1b[c");
  }
  expectSameModes(pty.modes(), pty.original);
  EXPECT_EQ(pty.output(),
            "\x1b[>4m\x1b[?1036r\x1b[?1l\x1b>\x1b[0 q\x1b[?12l\x1b[?25h\x1b(B\x1b[m"
            "\x1b[?1049l\x1b[23;0;0t");
}

TEST(TtySession, KeyboardProtocolIsPushedOnceAndPoppedAtTheEnd) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  {
    TtySession session(pty.slave, pty.slave, xterm());
    pty.output();
    session.useKeyboardProtocol(true);
    session.useKeyboardProtocol(true);
    EXPECT_TRUE(session.keyboardProtocolPushed());
    EXPECT_EQ(pty.output(), "\x1b[>1u");
    session.useKeyboardProtocol(false);
    session.useKeyboardProtocol(false);
    EXPECT_EQ(pty.output(), "\x1b[<u");
    session.useKeyboardProtocol(true);
    pty.output();
    session.restore();
    EXPECT_EQ(pty.output().rfind("\x1b[<u\x1b[>4m", 0), 0u) << "popped first";
    session.useKeyboardProtocol(true);
    EXPECT_FALSE(session.keyboardProtocolPushed()) << "nothing pushed after the end";
  }
  EXPECT_EQ(pty.output(), "");
}

// An entry without Ss gets no shape reset, until the terminal turns out to take DECSCUSR.
// An entry without Ss: the first start asks for the cursor style before DA1, and the end puts back
// the shape the terminal reported, or the user's own (0) where it is only known to take DECSCUSR.
TEST(TtySession, CursorShapeResetOnlyWhereTheTerminalTakesIt) {
  const TerminalCapabilities vt100 = loadTerminalCapabilities("vt100");
  const struct {
    const char* what;
    bool takesShapes;
    std::optional<int> reported;
    const char* reset;
  } cases[] = {
      {"no answer", false, std::nullopt, ""},
      {"kitty's protocol answered", true, std::nullopt, "\x1b[0 q"},
      {"the style reported", true, 4, "\x1b[4 q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    {
      TtySession session(pty.slave, pty.slave, vt100);
      EXPECT_TRUE(session.cursorStyleAsked());
      EXPECT_NE(pty.output().find("\x1b[?u\x1bP$q q\x1b\\\x1b[c"), std::string::npos);
      // Not again at a continue: the answer, after DA1's, would read as keys.
      ::raise(SIGCONT);
      const std::string takenBack = pty.output();
      EXPECT_NE(takenBack.find("\x1b[?1036h"), std::string::npos);
      EXPECT_EQ(takenBack.find("\x1bP"), std::string::npos);
      if (c.reported) session.useStandardCursorShapes(c.reported);
      if (c.takesShapes) session.useStandardCursorShapes();
    }
    // rmkx, the reset, sgr0 (vt100 has no cnorm and no rmcup).
    EXPECT_EQ(pty.output(),
              std::string("\x1b[>4m\x1b[?1036r\x1b[?1l\x1b>") + c.reset + "\x1b[m\x0f");
  }
}

TEST(TtySession, LinuxConsoleGetsNoXtermKeyModes) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  TtySession session(pty.slave, pty.slave, loadTerminalCapabilities("linux"));
  EXPECT_FALSE(session.extendedKeysRequested());
  const std::string sent = pty.output();
  EXPECT_EQ(sent.find("\x1b[>4"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[?u"), std::string::npos);
}

TEST(TtySession, LeavesAPipeAlone) {
  Pty pty;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  {
    TtySession session(pipeFds[0], pty.slave, xterm());
    EXPECT_FALSE(session.inputIsTerminal());
    EXPECT_TRUE(session.outputIsTerminal());
    EXPECT_FALSE(session.extendedKeysRequested());
    EXPECT_EQ(pty.output(), "\x1b[?1049h\x1b[22;0;0t\x1b[?1h\x1b=\x1b[?25l");
  }
  {
    TtySession session(pty.slave, pipeFds[1], xterm());
    EXPECT_TRUE(session.inputIsTerminal());
    EXPECT_FALSE(session.outputIsTerminal());
  }
  expectSameModes(pty.modes(), pty.original);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST(TtySession, ResizeSignalMakesTheResizeDescriptorReadable) {
  Pty pty;
  TtySession session(pty.slave, pty.slave, xterm());
  pollfd ready{session.resizeFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 0), 0);
  ::raise(SIGWINCH);
  EXPECT_EQ(::poll(&ready, 1, 1000), 1);
  char drained[64];
  while (::read(session.resizeFd(), drained, sizeof drained) > 0) {
  }
  EXPECT_EQ(::poll(&ready, 1, 0), 0);
}

// A child takes the terminal over and is ended by how; the terminal must come back all the same.
// It ends by expectedSignal, or with 0 there by a failing exit status.
void expectRestoredAfter(const std::function<void(TtySession&)>& how, int expectedSignal) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TtySession session(pty.slave, pty.slave, xterm());
    char byte = 'r';
    [[maybe_unused]] ssize_t written = ::write(ready[1], &byte, 1);
    [[maybe_unused]] ssize_t got = ::read(go[0], &byte, 1);
    how(session);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(pty.modes().c_lflag & ICANON, 0u);
  ASSERT_EQ(::write(go[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (expectedSignal == 0) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), expectedSignal);
    }
  }
  expectSameModes(pty.modes(), pty.original);
  const std::string output = pty.output();
  const std::string restore = "\x1b[?1049l\x1b[23;0;0t";
  ASSERT_GE(output.size(), restore.size());
  EXPECT_EQ(output.substr(output.size() - restore.size()), restore);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// Stops and continues back to back from a job-control parent, as a shell's fg and a multiplexer
// send them: every stop finds the terminal given back, however soon after the continue before it.
// The session runs in a grandchild, in a process group of its own with the terminal's foreground,
// whose parent (the job-control parent, a session leader) keeps it from being orphaned: only
// then does a stop really stop. No continue asks the terminal again what it answered at the start.
TEST(TtySession, EveryStopOfAStormFindsTheTerminalGivenBack) {
  constexpr int stops = 10000;
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const pid_t parent = ::fork();
  if (parent == 0) {
    ::setsid();
    if (::ioctl(pty.slave, TIOCSCTTY, 0) != 0) ::_exit(100);
    const pid_t child = ::fork();
    if (child == 0) {
      ::setpgid(0, 0);
      TtySession session(pty.slave, pty.slave, xterm());
      for (;;) ::pause();
    }
    ::setpgid(child, child);
    ::signal(SIGTTOU, SIG_IGN);
    ::tcsetpgrp(pty.slave, child);
    // Raw once the session has taken the terminal, so the storm starts from a running program.
    for (int i = 0; i < 1000 && (pty.modes().c_lflag & ICANON) != 0; ++i) ::usleep(1000);
    int raw = 0, stopped = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < stops && std::chrono::steady_clock::now() < deadline; ++i) {
      ::kill(child, SIGTSTP);
      int status = 0;
      if (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) ::_exit(101);
      ++stopped;
      raw += (pty.modes().c_lflag & ICANON) == 0;
      ::kill(child, SIGCONT);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::dprintf(STDERR_FILENO, "%d of %d stops found the terminal raw\n", raw, stopped);
    ::_exit(stopped < stops ? 102 : raw > 0 ? 103 : 0);
  }
  // The terminal's side reads all along, so that the session never waits to write.
  std::string output;
  int status = 0;
  while (::waitpid(parent, &status, WNOHANG) == 0) {
    pollfd ready{pty.master, POLLIN, 0};
    if (::poll(&ready, 1, 10) > 0) {
      char buffer[65536];
      const ssize_t count = ::read(pty.master, buffer, sizeof buffer);
      if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
    }
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "101: not stopped, 102: out of time, 103: raw stops";
  std::size_t asked = 0;
  for (std::size_t at = 0; (at = output.find("\x1b[c", at)) != std::string::npos; ++at) ++asked;
  EXPECT_EQ(asked, 1u) << "device attributes asked again at a continue";
}

TEST(TtySession, GivenBackWhenASignalEndsTheProcess) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    expectRestoredAfter(
        [signal](TtySession&) {
          ::kill(::getpid(), signal);
          ::pause();
        },
        signal);
  }
}

// The process state of a child, as /proc shows it: 'S' while it sleeps in a call.
char processState(pid_t child) {
  std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd == std::string::npos || nameEnd + 2 >= line.size() ? '?' : line[nameEnd + 2];
}

// A signal that comes while the terminal is being given back finds the give-back already begun;
// it must wait for its end, not end the process with the terminal half given back. The child's
// terminal takes no more output, so that its give-back waits in a write for the signal.
TEST(TtySession, ASignalDuringTheGiveBackWaitsForItsEnd) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TtySession session(pty.slave, pty.slave, xterm());
    const int filler = ::open(::ttyname(pty.slave), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    // The terminal passes what it holds on in the background: filled until a pause frees no room.
    for (bool tookAny = true; tookAny; ::usleep(20'000)) {
      tookAny = false;
      for (std::size_t size = 4096; size > 0; size /= 2) {
        const std::string block(size, 'x');
        while (::write(filler, block.data(), block.size()) > 0) tookAny = true;
      }
    }
    char byte = 'r';
    [[maybe_unused]] ssize_t written = ::write(ready[1], &byte, 1);
    session.restore();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  for (int tries = 0; tries < 500 && processState(child) != 'S'; ++tries) ::usleep(10'000);
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) pty.output();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  expectSameModes(pty.modes(), pty.original);
  for (int fd : ready) ::close(fd);
}

// Deep enough to overflow any stack, and no loop that the compiler could make of it.
[[gnu::noinline]] int overflowTheStack(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth < 0 ? 0 : overflowTheStack(depth + 1) + frame[0];
}

// The handler runs on the alternate stack, gives the terminal back and lets the fault end the
// process. Under the address sanitizer its own report and exit follow, which is no signal.
TEST(TtySession, GivenBackOnAStackOverflow) {
  expectRestoredAfter(
      [](TtySession&) {
        // The sanitizer's report is a thousand frames long.
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDERR_FILENO);
        overflowTheStack(0);
      },
      support::underAddressSanitizer ? 0 : SIGSEGV);
}

TEST(TtySession, GivenBackOnStdTerminate) {
  expectRestoredAfter([](TtySession&) { std::terminate(); }, SIGABRT);
}

}  // namespace
}  // namespace kunnat::platform
