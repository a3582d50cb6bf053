// SPDX-License-Identifier: GPL-3.0-or-later
// The device printer against fixtures that really take or refuse bytes: a file, /dev/full, FIFOs.
#include "platform/printers/device_printer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/printers/parallel_status.hpp"
#include "runtime/failure.hpp"
#include "support/failure_of.hpp"
#include "support/fakes.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;

namespace {

using support::failureOf;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sends bytes through ports opened by DevicePrinterBackend and checks what arrives, which
// ErrorNumber a refusal gives and, for stalls, how long it takes. Each test has a folder of its
// own under /tmp, removed afterwards. To send through a FIFO, a test opens the reading end first,
// as the backend's open fails without a reader, and then leaves it unread to stall the port or
// closes it to break the link. Where a status function is given, a fake stands in for the
// printer's status lines.
class DevicePrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kunnat-printer-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so the pattern is an array and not a pointer
    // to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const char* name) const { return (folder_ / name).string(); }

  std::string fifo(const char* name) const {
    const std::string where = path(name);
    EXPECT_EQ(mkfifo(where.c_str(), 0600), 0);
    return where;
  }

  static std::string contents(const std::string& where) {
    std::ifstream in(where, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
};

TEST_F(DevicePrinter, AppendsEveryByteUntranslatedToAnExistingFile) {
  const std::string sheet = path("sheet.prn");
  std::ofstream(sheet, std::ios::binary) << "earlier\r\n";
  std::string expected = "earlier\r\n";
  DevicePrinterBackend backend(sheet, 1s);
  auto port = backend.open();
  // All 256 values are sent, so line ends, NUL and control bytes that a text mode might change are
  // covered.
  for (int b = 0; b < 256; ++b) {
    port->send(static_cast<std::uint8_t>(b));
    expected.push_back(static_cast<char>(b));
  }
  // The port is still open when the file is read, so paperChanged itself has to bring out whatever
  // send still holds.
  port->paperChanged();
  EXPECT_EQ(contents(sheet), expected) << "a page is in the file before the paper is changed";
  for (int i = 0; i < 10000; ++i) port->send('x');
  port->close();
  EXPECT_EQ(contents(sheet), expected + std::string(10000, 'x'));
}

// A file at its size limit takes what fits: the sheet ends there, with every byte before it kept
// and nothing after it, however the bytes were blocked.
TEST_F(DevicePrinter, AFileThatStopsTakingBytesKeepsThoseBefore) {
  const std::string sheet = path("limited.prn");
  std::ofstream(sheet, std::ios::binary) << "";
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it leaves
  // the write to fail with EFBIG.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered, so the saved one can be set again without privileges.
  limited.rlim_cur = 5000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  DevicePrinterBackend backend(sheet, 1s);
  auto port = backend.open();
  std::size_t sent = 0;
  const ErrorNumber number = failureOf([&] {
    for (; sent < 20000; ++sent) port->send(static_cast<std::uint8_t>('a' + sent % 26));
    port->close();
  });
  // A throw from send skips the close in the lambda, so the port is closed here, where another
  // throw would fail the test.
  port->close();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(number, ErrorNumber::deviceIoError);
  EXPECT_LT(sent, 20000u) << "the fault ends the sheet";
  std::string expected;
  for (std::size_t i = 0; i < 5000; ++i) expected.push_back(static_cast<char>('a' + i % 26));
  EXPECT_EQ(contents(sheet), expected);
}

TEST_F(DevicePrinter, OpenWithoutAPrinterIsDeviceUnavailable) {
  const std::string missing = path("missing.prn");
  // A FIFO with no reader refuses a non-blocking open for writing, while a blocking one would wait
  // without end.
  const std::string lonelyFifo = fifo("no-reader");
  for (const std::string& where : {missing, folder_.string(), lonelyFifo}) {
    DevicePrinterBackend backend(where, 1s);
    EXPECT_EQ(failureOf([&] { backend.open(); }), ErrorNumber::deviceUnavailable) << where;
  }
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(DevicePrinter, FullDeviceIsOutOfPaper) {
  DevicePrinterBackend backend("/dev/full", 1s);
  auto port = backend.open();
  // /dev/full can be opened but refuses each write with ENOSPC, so the fault comes from the first
  // byte sent and not from the open.
  EXPECT_EQ(failureOf([&] { port->send('A'); }), ErrorNumber::outOfPaper);
}

TEST_F(DevicePrinter, ReaderThatNeverReadsTimesOut) {
  const std::string where = fifo("stalled");
  // O_NONBLOCK lets the reading end open with no writer there; without it this open would wait for
  // the backend's, further down in the same thread.
  const int reader = ::open(where.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  DevicePrinterBackend backend(where, 1s);
  auto port = backend.open();

  const auto start = std::chrono::steady_clock::now();
  std::size_t sent = 0;
  const ErrorNumber number = failureOf([&] {
    // No end but the throw: the pipe fills, nobody empties it, and the timeout raises the fault.
    for (;; ++sent) port->send('x');
  });
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(number, ErrorNumber::deviceTimeout);
  EXPECT_GE(sent, 4096u);
  EXPECT_GE(waited, 1s);
  EXPECT_LT(waited, 10s);
  ::close(reader);
}

TEST_F(DevicePrinter, ReaderThatWentAwayIsDeviceUnavailableAndNoSignal) {
  // SIGPIPE keeps its default here, so a port that let it through would end this test program.
  ASSERT_NE(signal(SIGPIPE, SIG_DFL), SIG_ERR);
  const std::string where = fifo("gone");
  const int reader = ::open(where.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  DevicePrinterBackend backend(where, 1s);
  auto port = backend.open();
  port->send('A');
  char got = 0;
  ASSERT_EQ(::read(reader, &got, 1), 1);
  EXPECT_EQ(got, 'A');
  ::close(reader);

  EXPECT_EQ(failureOf([&] { port->send('B'); }), ErrorNumber::deviceUnavailable);
  // A SIGPIPE that was blocked and not taken away would still be pending here.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

// A parallel port stands in as a file or FIFO whose status lines a fake reports. The status is
// asked before the first byte, and again when the printer stops taking bytes, so a stalled printer
// tells its fault at once instead of running into the timeout.
TEST_F(DevicePrinter, StatusFaultsStopThePrinter) {
  struct Case {
    std::uint8_t fault;
    ErrorNumber expected;
  };
  const Case cases[] = {
      {0xF8, ErrorNumber::outOfPaper},
      {0xC8, ErrorNumber::deviceTimeout},
      {0xD0, ErrorNumber::deviceFault},
  };
  for (const auto& c : cases) {
    const std::string sheet = path("port.prn");
    std::ofstream(sheet, std::ios::trunc);
    DevicePrinterBackend before(sheet, 1s, [&](int) { return std::optional(c.fault); });
    auto port = before.open();
    EXPECT_EQ(failureOf([&] { port->send('1'); }), c.expected);
    port->close();
    EXPECT_EQ(contents(sheet), "");

    const std::string where = fifo("stalling");
    const int reader = ::open(where.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::uint8_t lines =
        parallel_status::notBusy | parallel_status::selected | parallel_status::noError;
    std::size_t asked = 0;
    // The timeout is 10 s and the limit below 5 s, so even the case that expects deviceTimeout
    // passes only if the status gave it.
    DevicePrinterBackend stalling(where, 10s, [&](int) {
      ++asked;
      return std::optional(lines);
    });
    auto stalled = stalling.open();
    stalled->send('1');
    // The fake holds lines by reference, so the port meets the fault at its next asking, after a
    // first byte sent with good status.
    lines = c.fault;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf([&] {
                for (;;) stalled->send('x');
              }),
              c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(asked, 2u) << "asked before the first byte and at the stall only";
    ::close(reader);
    // mkfifo fails on a name that exists, so the next case needs it gone.
    fs::remove(where);
  }
}

TEST_F(DevicePrinter, PaperRunningOutDuringAStallIsToldBeforeTheTimeout) {
  const std::string where = fifo("stalling");
  const int reader = ::open(where.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto start = std::chrono::steady_clock::now();
  // The status turns 1.5 s after the start, so one question at the beginning of the stall would
  // miss it; the port has to ask again while it waits, well before its 20 s are up.
  DevicePrinterBackend backend(where, 20s, [&](int) {
    const bool paperGone = std::chrono::steady_clock::now() - start > 1500ms;
    return std::optional<std::uint8_t>(paperGone ? 0xF8 : 0x58);
  });
  auto port = backend.open();
  EXPECT_EQ(failureOf([&] {
              for (;;) port->send('x');
            }),
            ErrorNumber::outOfPaper);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  ::close(reader);
}

}  // namespace
}  // namespace kunnat::platform
