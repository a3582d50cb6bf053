// SPDX-License-Identifier: GPL-3.0-or-later
// Standard error held while a session owns the terminal it shows on: nothing of it reaches the
// terminal meanwhile, and all of it comes after each give-back, in order, bounded.
#include "platform/tty/stderr_capture.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/tty/tty_session.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/sanitizers.hpp"

namespace kunnat::platform {
namespace {

using Pty = support::PseudoTerminal;

constexpr std::string_view givenBack = "\x1b[?1049l";

struct Owned {
  std::string output;
  // What the terminal had got when the child had written to standard error.
  std::string whileOwned;
  int status = 0;
};

void writeToStderr(std::string_view text) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

// A child with its standard error on the terminal takes the terminal over, runs `owned`, waits
// for the parent to read the terminal, then runs `end`. A stop is answered with a continue.
Owned runOwning(const std::function<void()>& owned, const std::function<void()>& end) {
  Pty pty;
  int written[2];
  int go[2];
  if (::pipe(written) != 0 || ::pipe(go) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pty.slave, STDERR_FILENO);
    {
      TtySession session(pty.slave, pty.slave, loadTerminalCapabilities("xterm-256color"));
      if (!session.stderrCaught()) ::_exit(3);
      owned();
      char byte = 'w';
      [[maybe_unused]] ssize_t sent = ::write(written[1], &byte, 1);
      [[maybe_unused]] ssize_t got = ::read(go[0], &byte, 1);
      end();
    }
    ::_exit(0);
  }
  Owned run;
  char byte = 0;
  // The terminal is read meanwhile: a child that writes much must not wait on a full terminal.
  pollfd ready{written[0], POLLIN, 0};
  while (::poll(&ready, 1, 20) == 0) run.output += pty.output();
  if (::read(written[0], &byte, 1) == 1) {
    run.output += pty.output();
    run.whileOwned = run.output;
    [[maybe_unused]] const ssize_t sent = ::write(go[1], &byte, 1);
  }
  for (;;) {
    run.output += pty.output();
    const pid_t done = ::waitpid(child, &run.status, WNOHANG | WUNTRACED);
    if (done == child && WIFSTOPPED(run.status)) {
      ::kill(child, SIGCONT);
    } else if (done == child) {
      break;
    }
  }
  run.output += pty.output();
  for (int fd : {written[0], written[1], go[0], go[1]}) ::close(fd);
  return run;
}

// The pseudo-terminal widens each line end, as the user's terminal shows it.
std::string shown(std::string text) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
    text.replace(at, 1, "\r\n");
  }
  return text;
}

TEST(StderrCapture, HeldWhileOwnedAndToldAfterTheTerminalIsGivenBack) {
  const Owned run = runOwning(
      [] {
        writeToStderr("Fontconfig error: one\n");
        std::fputs("through stdio, unbuffered\n", stderr);
        writeToStderr("no line end");
      },
      [] {});
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_EQ(run.whileOwned.find("error"), std::string::npos) << run.whileOwned;
  const std::size_t back = run.output.rfind(givenBack);
  ASSERT_NE(back, std::string::npos);
  EXPECT_EQ(
      run.output.substr(back + givenBack.size()),
      "\x1b[23;0;0t" + shown("Fontconfig error: one\nthrough stdio, unbuffered\nno line end\n"));
}

TEST(StderrCapture, ToldWhenASignalEndsTheProcess) {
  const Owned run = runOwning([] { writeToStderr("said before the end\n"); },
                              [] {
                                ::kill(::getpid(), SIGTERM);
                                ::pause();
                              });
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
  EXPECT_EQ(WTERMSIG(run.status), SIGTERM);
  const std::size_t back = run.output.rfind(givenBack);
  ASSERT_NE(back, std::string::npos);
  EXPECT_NE(run.output.find(shown("said before the end\n"), back), std::string::npos) << run.output;
}

// Told when stopped, held again after the continue and told at the end; nothing told twice.
TEST(StderrCapture, ToldAtAStopAndHeldAgainAfterTheContinue) {
  const Owned run = runOwning([] { writeToStderr("before the stop\n"); },
                              [] {
                                ::raise(SIGTSTP);
                                writeToStderr("after the continue\n");
                              });
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  const std::size_t firstBack = run.output.find(givenBack);
  const std::size_t lastBack = run.output.rfind(givenBack);
  ASSERT_LT(firstBack, lastBack);
  const std::size_t before = run.output.find(shown("before the stop\n"));
  EXPECT_GT(before, firstBack);
  EXPECT_LT(before, lastBack);
  EXPECT_EQ(run.output.find("before the stop", before + 1), std::string::npos);
  EXPECT_GT(run.output.find(shown("after the continue\n")), lastBack);
}

TEST(StderrCapture, KeepsTheFirst64KiBAndCountsTheRest) {
  const Owned run = runOwning([] { writeToStderr(std::string(100'000, 'x')); }, [] {});
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  const std::size_t back = run.output.rfind(givenBack);
  ASSERT_NE(back, std::string::npos);
  const std::string told = run.output.substr(run.output.find('x', back));
  EXPECT_EQ(told, std::string(StderrCapture::limit, 'x') +
                      shown("\nkunnat: 34464 more bytes of standard error were dropped\n"));
}

// A sanitizer's report ends the process with no signal: the terminal comes back all the same, and
// the report after it.
TEST(StderrCapture, ASanitizersReportComesAfterTheTerminal) {
  if (!support::underAddressSanitizer) GTEST_SKIP() << "built without the address sanitizer";
  const Owned run = runOwning([] {},
                              [] {
                                int* volatile freed = new int[4];
                                delete[] freed;
                                freed[1] = 1;
                              });
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << run.status;
  const std::size_t back = run.output.rfind(givenBack);
  ASSERT_NE(back, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("heap-use-after-free", back), std::string::npos) << run.output;
}

// Standard error on a file or a pipe, or on another terminal, is not the screen's business.
TEST(StderrCapture, LeavesAnyOtherStandardErrorAlone) {
  Pty drawnOn;
  Pty other;
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  for (const int notTheTerminal : {pipeFds[1], other.slave}) {
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(notTheTerminal, STDERR_FILENO);
    bool caught = false;
    {
      StderrCapture capture(drawnOn.slave);
      caught = capture.catching();
    }
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_FALSE(caught) << notTheTerminal;
  }
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace kunnat::platform
