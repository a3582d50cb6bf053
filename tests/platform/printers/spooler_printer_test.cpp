// The spooler printer. A queue that does not exist needs no spooler; the others need the queues
// that scripts/spooler-test.sh sets up, and are skipped unless their settings name them.
#include "platform/printers/spooler_printer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/printers/cups_library.hpp"
#include "platform/printers/printer_backends.hpp"

namespace kunnat::terminal {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Opens, sends and closes; the Failure of whichever step fails.
std::optional<ErrorNumber> printThrough(PrinterBackend& backend, std::string_view bytes,
                                        std::string* reason = nullptr) {
  try {
    auto port = backend.open();
    for (const char c : bytes) port->send(static_cast<std::uint8_t>(c));
    port->close();
  } catch (const PrinterFailure& failure) {
    if (reason) *reason = failure.reason();
    return failure.number();
  } catch (const Failure& failure) {
    return failure.number();
  }
  return std::nullopt;
}

std::string everyByteThenLineEnd() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes + "\r\n";
}

TEST(SpoolerPrinter, MissingLibraryIsDeviceUnavailableNamingIt) {
  try {
    loadCupsLibrary("libkunnat-no-such-library.so.2");
    FAIL() << "loaded a library that does not exist";
  } catch (const PrinterFailure& failure) {
    EXPECT_EQ(failure.number(), ErrorNumber::deviceUnavailable);
    EXPECT_NE(failure.reason().find("libkunnat-no-such-library.so.2"), std::string::npos)
        << failure.reason();
  }
}

TEST(SpoolerPrinter, MissingQueueIsDeviceUnavailable) {
  SpoolerPrinterBackend backend("kunnat-no-such-queue");
  std::string reason;
  EXPECT_EQ(printThrough(backend, "x\r\n", &reason), ErrorNumber::deviceUnavailable);
  EXPECT_NE(reason.find("kunnat-no-such-queue"), std::string::npos) << reason;
}

// Both by name and as the user's default queue (which the spooler's client takes from LPDEST).
TEST(SpoolerPrinter, RawJobReachesThePrinterByteForByte) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_QUEUE");
  const char* capture = std::getenv("KUNNAT_SPOOLER_CAPTURE");
  if (!queue || !capture) GTEST_SKIP() << "KUNNAT_SPOOLER_QUEUE and KUNNAT_SPOOLER_CAPTURE unset";
  const std::string bytes = everyByteThenLineEnd();
  for (const std::string& setting : {std::string("queue:") + queue, std::string("queue:")}) {
    fs::remove(capture);
    ASSERT_EQ(setenv("LPDEST", queue, 1), 0);
    const auto backend = printerBackendFromSettings([&](const char* name) {
      return std::string_view(name) == "KUNNAT_PRINTER" ? setting.c_str() : nullptr;
    });
    std::string reason;
    const auto failure = printThrough(*backend, bytes, &reason);
    unsetenv("LPDEST");
    ASSERT_EQ(failure, std::nullopt) << setting << ": " << reason;

    // The capture backend moves the finished job into place, so the file appears whole.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(capture) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
    std::ifstream in(capture, std::ios::binary);
    ASSERT_TRUE(in) << setting << ": nothing captured at " << capture;
    const std::string captured{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(captured, bytes) << setting;
  }
}

TEST(SpoolerPrinter, JobTheSpoolerAbortsFails) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_FAILING_QUEUE");
  if (!queue) GTEST_SKIP() << "KUNNAT_SPOOLER_FAILING_QUEUE unset";
  SpoolerPrinterBackend backend(queue, 15s);
  std::string reason;
  EXPECT_EQ(printThrough(backend, everyByteThenLineEnd(), &reason), ErrorNumber::deviceIoError);
  EXPECT_NE(reason.find("aborted"), std::string::npos) << reason;
}

TEST(SpoolerPrinter, QueueThatRejectsJobsIsDeviceUnavailable) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_REJECTING_QUEUE");
  if (!queue) GTEST_SKIP() << "KUNNAT_SPOOLER_REJECTING_QUEUE unset";
  SpoolerPrinterBackend backend(queue);
  EXPECT_EQ(printThrough(backend, "x\r\n"), ErrorNumber::deviceUnavailable);
}

}  // namespace
}  // namespace kunnat::terminal
