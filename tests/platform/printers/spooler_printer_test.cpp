// SPDX-License-Identifier: GPL-3.0-or-later
// The spooler printer. A queue that does not exist needs no spooler; the others need the queues
// that scripts/spooler-test.sh sets up, and are skipped unless their settings name them.
#include "platform/printers/spooler_printer.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/printers/cups_library.hpp"
#include "platform/printers/printer_backends.hpp"
#include "support/fakes.hpp"
#include "support/loopback_listener.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::Failure;
using runtime::PrinterBackend;
using runtime::PrinterFailure;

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
    PrinterSetting chosen;
    ASSERT_TRUE(choosePrinter(setting, chosen));
    const auto backend = printerBackendFor(chosen, "kunnat", support::longestSheetPage);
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

// A spooler on 127.0.0.1 that takes every connection and then either never answers, or passes
// the talk on to the real spooler at 127.0.0.1:631 with each answer held back a while, and falls
// silent after `requests` requests where that is given.
class StandInSpooler {
 public:
  explicit StandInSpooler(std::optional<std::chrono::milliseconds> relayDelay,
                          std::optional<int> requests = std::nullopt)
      : relayDelay_(relayDelay), requestsLeft_(requests.value_or(-1)) {
    thread_ = std::thread([this] { serve(); });
  }
  ~StandInSpooler() {
    stop_ = true;
    thread_.join();
    for (const int fd : open_) ::close(fd);
  }
  // False where the loopback interface is down: the test skips.
  bool reachable() const { return listener_.reachable(); }
  std::string server() const { return listener_.address(); }

 private:
  void serve() {
    std::vector<std::pair<int, int>> relays;  // client, spooler
    while (!stop_) {
      std::vector<pollfd> fds{{listener_.fd(), POLLIN, 0}};
      for (const auto& [client, spooler] : relays) {
        fds.push_back({client, POLLIN, 0});
        fds.push_back({spooler, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = accept(listener_.fd(), nullptr, nullptr);
        open_.push_back(client);
        if (relayDelay_) relays.emplace_back(client, connectToSpooler());
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        const auto& [client, spooler] = relays[(i - 1) / 2];
        const bool fromClient = fds[i].fd == client;
        char buffer[65536];
        const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
        if (count <= 0) continue;
        if (fromClient &&
            std::string_view(buffer, static_cast<std::size_t>(count)).starts_with("POST ")) {
          if (requestsLeft_ == 0) silent_ = true;
          if (requestsLeft_ > 0) --requestsLeft_;
        }
        if (silent_) continue;
        if (!fromClient) std::this_thread::sleep_for(*relayDelay_);
        [[maybe_unused]] const ssize_t written =
            write(fromClient ? spooler : client, buffer, static_cast<std::size_t>(count));
      }
    }
  }
  int connectToSpooler() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(631);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ADD_FAILURE() << "no spooler at 127.0.0.1:631";
    }
    open_.push_back(fd);
    return fd;
  }

  std::optional<std::chrono::milliseconds> relayDelay_;
  int requestsLeft_;  // -1: no end
  bool silent_ = false;
  support::LoopbackListener listener_;
  std::atomic<bool> stop_{false};
  std::vector<int> open_;
  std::thread thread_;
};

// libcups reads CUPS_SERVER once a thread: a thread of its own sees the stand-in.
std::optional<ErrorNumber> printThroughServer(const std::string& server, PrinterBackend& backend,
                                              std::string* reason) {
  setenv("CUPS_SERVER", server.c_str(), 1);
  std::optional<ErrorNumber> result;
  std::thread([&] { result = printThrough(backend, everyByteThenLineEnd(), reason); }).join();
  unsetenv("CUPS_SERVER");
  return result;
}

TEST(SpoolerPrinter, SpoolerThatNeverAnswersIsDeviceTimeout) {
  StandInSpooler silent(std::nullopt);
  if (!silent.reachable()) GTEST_SKIP() << "no loopback interface";
  SpoolerPrinterBackend backend("kunnattest", 0ms, 1s);
  std::string reason;
  EXPECT_EQ(printThroughServer(silent.server(), backend, &reason), ErrorNumber::deviceTimeout);
  EXPECT_NE(reason.find("no answer"), std::string::npos) << reason;
}

// The spooler answers the queue look-up, then stops answering at the job's creation, its
// document, or its status: each of those calls has the timeout too.
TEST(SpoolerPrinter, SpoolerThatStopsAnsweringMidJobIsDeviceTimeout) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_QUEUE");
  if (!queue) GTEST_SKIP() << "KUNNAT_SPOOLER_QUEUE unset";
  for (const int answered : {1, 2, 3}) {
    StandInSpooler stalling(0ms, answered);
    if (!stalling.reachable()) GTEST_SKIP() << "no loopback interface";
    SpoolerPrinterBackend backend(queue, 5s, 1s);
    std::string reason;
    EXPECT_EQ(printThroughServer(stalling.server(), backend, &reason), ErrorNumber::deviceTimeout)
        << answered << " requests answered: " << reason;
  }
}

TEST(SpoolerPrinter, SlowSpoolerWithinTheTimeoutPrints) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_QUEUE");
  const char* capture = std::getenv("KUNNAT_SPOOLER_CAPTURE");
  if (!queue || !capture) GTEST_SKIP() << "KUNNAT_SPOOLER_QUEUE and KUNNAT_SPOOLER_CAPTURE unset";
  fs::remove(capture);
  StandInSpooler slow(300ms);
  if (!slow.reachable()) GTEST_SKIP() << "no loopback interface";
  SpoolerPrinterBackend backend(queue, 0ms, 3s);
  std::string reason;
  EXPECT_EQ(printThroughServer(slow.server(), backend, &reason), std::nullopt) << reason;
}

}  // namespace
}  // namespace kunnat::platform
