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
#include <regex>
#include <thread>

#include "platform/printers/cups_library.hpp"
#include "platform/printers/printer_backends.hpp"
#include "platform/printers/spooler_jobs.hpp"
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

// Opens, titles, sends and closes; the Failure of whichever step fails.
std::optional<ErrorNumber> printThrough(PrinterBackend& backend, std::string_view bytes,
                                        std::string* reason = nullptr,
                                        const runtime::Text& title = {}) {
  try {
    auto port = backend.open();
    port->setTitle(title);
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

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The capture backend moves the finished job into place, so the file appears whole.
bool captured(const fs::path& capture) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!fs::exists(capture) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  return fs::exists(capture);
}

// The jobs of a queue that may still print: pending, held, stopped or printing.
int jobsLeft(const std::string& queue) {
  const auto cups = loadCupsLibrary();
  cups_job_t* jobs = nullptr;
  const int count =
      cups->cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
  cups->cupsFreeJobs(count, jobs);
  return count;
}

// Until the queue has no job left that may print, and a moment more for the watch to see it.
void waitUntilDone(const std::string& queue) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (jobsLeft(queue) > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(1500ms);
}

// The one line told of the one job of a run.
std::string toldOfTheJob(PrinterBackend& backend) {
  const std::vector<std::string> told = backend.finish();
  EXPECT_EQ(told.size(), 1u);
  return told.empty() ? std::string() : told.front();
}

void cancelEveryJob(const std::string& queue) {
  loadCupsLibrary()->cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), CUPS_JOBID_ALL, 0);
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

    ASSERT_TRUE(captured(capture)) << setting << ": nothing captured at " << capture;
    EXPECT_EQ(contents(capture), bytes) << setting;
    waitUntilDone(queue);
    const std::string told = toldOfTheJob(*backend);
    EXPECT_TRUE(std::regex_match(told, std::regex(R"(job \d+ completed)"))) << told;
  }
}

// The job's name is the sheet's title in UTF-8, as the PDF's title is, cut between characters to
// the 255 bytes a name holds; "kunnat" for a title of blanks.
TEST(SpoolerPrinter, TheJobIsNamedAfterTheTitle) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_QUEUE");
  const char* capture = std::getenv("KUNNAT_SPOOLER_CAPTURE");
  if (!queue || !capture) GTEST_SKIP() << "KUNNAT_SPOOLER_QUEUE and KUNNAT_SPOOLER_CAPTURE unset";
  std::string manyAs;
  for (int i = 0; i < 127; ++i) manyAs += "\xc3\xa4";
  const struct {
    runtime::Text title;
    std::string name;
  } cases[] = {{"  Kes\x84 1991  ", "Kes\xc3\xa4 1991"},
               {"   ", "kunnat"},
               {runtime::Text(255, '\x84'), manyAs}};
  for (const auto& c : cases) {
    fs::remove(capture);
    SpoolerPrinterBackend backend(queue);
    std::string reason;
    ASSERT_EQ(printThrough(backend, "x\r\n", &reason, c.title), std::nullopt) << reason;
    ASSERT_TRUE(captured(capture));
    EXPECT_EQ(contents(std::string(capture) + ".title"), c.name);
  }
}

// A queue that takes the job and holds it says so at the end of the run; the job is the
// spooler's to print when the queue goes on.
TEST(SpoolerPrinter, AJobOnAPausedQueueWaitsAndIsTold) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_PAUSED_QUEUE");
  if (!queue) GTEST_SKIP() << "KUNNAT_SPOOLER_PAUSED_QUEUE unset";
  SpoolerPrinterBackend backend(queue, 5s);
  std::string reason;
  EXPECT_EQ(printThrough(backend, "x\r\n", &reason), std::nullopt) << reason;
  std::this_thread::sleep_for(1s);
  const int left = jobsLeft(queue);
  const auto finishing = std::chrono::steady_clock::now();
  const std::vector<std::string> told = backend.finish();
  EXPECT_LT(std::chrono::steady_clock::now() - finishing, 500ms) << "the exit waits for no job";
  const std::vector<std::string> toldAgain = backend.finish();
  cancelEveryJob(queue);
  EXPECT_EQ(left, 1);
  ASSERT_EQ(told.size(), 1u);
  const std::string q = queue;
  EXPECT_TRUE(std::regex_match(
      told[0],
      std::regex(R"(job (\d+) waits: the queue is paused \(printer-state-reasons: paused\); )"
                 "lpstat -o " +
                 q + " shows it, cancel " + q + R"(-\1 cancels it)")))
      << told[0];
  EXPECT_EQ(toldAgain, std::vector<std::string>{}) << "told once";
}

// Told truly: a job cancelled before the printer had it is "cancelled"; one cancelled while the
// spooler was sending it to the printer (here one out of reach, which it keeps trying) may have
// printed, and says so.
TEST(SpoolerPrinter, AJobCancelledElsewhereIsToldAsItEnded) {
  const char* paused = std::getenv("KUNNAT_SPOOLER_PAUSED_QUEUE");
  const char* unreachable = std::getenv("KUNNAT_SPOOLER_UNREACHABLE_QUEUE");
  if (!paused || !unreachable) GTEST_SKIP() << "the paused and the unreachable queue unset";
  const struct {
    const char* queue;
    const char* told;
  } cases[] = {{paused, R"(job \d+ was cancelled before it reached the printer)"},
               {unreachable,
                R"(job \d+ was stopped while printing and may have printed, in part or whole)"}};
  for (const auto& c : cases) {
    SpoolerJobSettings raw;
    raw.format = QueueFormat::raw;
    SpoolerPrinterBackend backend(c.queue, raw, 5s);
    std::string reason;
    ASSERT_EQ(printThrough(backend, "x\r\n", &reason), std::nullopt) << reason;
    std::this_thread::sleep_for(1500ms);
    cancelEveryJob(c.queue);
    waitUntilDone(c.queue);
    const std::string told = toldOfTheJob(backend);
    EXPECT_TRUE(std::regex_match(told, std::regex(c.told))) << c.queue << ": " << told;
  }
}

// The spooler has the job, so the sheet is done; its end is told with the printer's own word.
TEST(SpoolerPrinter, AJobTheSpoolerAbortsIsToldWithItsReason) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_FAILING_QUEUE");
  if (!queue) GTEST_SKIP() << "KUNNAT_SPOOLER_FAILING_QUEUE unset";
  SpoolerPrinterBackend backend(queue);
  std::string reason;
  EXPECT_EQ(printThrough(backend, everyByteThenLineEnd(), &reason), std::nullopt) << reason;
  waitUntilDone(queue);
  const std::string told = toldOfTheJob(backend);
  EXPECT_TRUE(std::regex_match(
      told,
      std::regex(R"(job \d+ was aborted by the spooler: kunnat test printer fails every job)")))
      << told;
}

TEST(SpoolerPrinter, QueueThatRejectsJobsIsDeviceUnavailable) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_REJECTING_QUEUE");
  if (!queue) GTEST_SKIP() << "KUNNAT_SPOOLER_REJECTING_QUEUE unset";
  SpoolerPrinterBackend backend(queue);
  EXPECT_EQ(printThrough(backend, "x\r\n"), ErrorNumber::deviceUnavailable);
}

// A spooler on 127.0.0.1 that takes every connection and then either never answers, or passes
// the talk on to the real spooler at 127.0.0.1:631 with each answer held back a while. Where a
// number of requests is given, it passes on that many and then falls silent, or breaks the
// connection of the next one and passes on every later connection as before.
class StandInSpooler {
 public:
  enum class AfterLast { silent, cut };

  explicit StandInSpooler(std::optional<std::chrono::milliseconds> relayDelay,
                          std::optional<int> requests = std::nullopt,
                          AfterLast afterLast = AfterLast::silent)
      : relayDelay_(relayDelay), requestsLeft_(requests.value_or(-1)), afterLast_(afterLast) {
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
  struct Relay {
    int client;
    int spooler;
    bool cut = false;
  };

  void serve() {
    std::vector<Relay> relays;
    while (!stop_) {
      std::vector<pollfd> fds{{listener_.fd(), POLLIN, 0}};
      std::vector<std::size_t> relayOf{0};
      for (std::size_t r = 0; r < relays.size(); ++r) {
        if (relays[r].cut) continue;
        fds.push_back({relays[r].client, POLLIN, 0});
        fds.push_back({relays[r].spooler, POLLIN, 0});
        relayOf.insert(relayOf.end(), {r, r});
      }
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = accept(listener_.fd(), nullptr, nullptr);
        open_.push_back(client);
        if (relayDelay_) relays.push_back({client, connectToSpooler()});
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        Relay& relay = relays[relayOf[i]];
        if (relay.cut) continue;
        const bool fromClient = fds[i].fd == relay.client;
        char buffer[65536];
        const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
        if (count <= 0) continue;
        if (fromClient &&
            std::string_view(buffer, static_cast<std::size_t>(count)).starts_with("POST ")) {
          if (requestsLeft_ == 0 && afterLast_ == AfterLast::cut) {
            ::shutdown(relay.client, SHUT_RDWR);
            ::shutdown(relay.spooler, SHUT_RDWR);
            relay.cut = true;
            requestsLeft_ = -1;
            continue;
          }
          if (requestsLeft_ == 0) silent_ = true;
          if (requestsLeft_ > 0) --requestsLeft_;
        }
        if (silent_) continue;
        if (!fromClient) std::this_thread::sleep_for(*relayDelay_);
        [[maybe_unused]] const ssize_t written = write(fromClient ? relay.spooler : relay.client,
                                                       buffer, static_cast<std::size_t>(count));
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
  AfterLast afterLast_;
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
  SpoolerPrinterBackend backend("kunnattest", 1s);
  std::string reason;
  EXPECT_EQ(printThroughServer(silent.server(), backend, &reason), ErrorNumber::deviceTimeout);
  EXPECT_NE(reason.find("no answer"), std::string::npos) << reason;
}

// A job run through the stand-in, then the end of the run: how long each took, what the end
// told, and the jobs left on the queue.
struct GivenUp {
  std::optional<ErrorNumber> failure;
  std::string reason;
  std::chrono::steady_clock::duration sending{};
  std::vector<std::string> told;
  std::chrono::steady_clock::duration finishing{};
  int leftAfterFinish = 0;
};

// Long enough that a call given a second timeout would stand out from libcups's second of its own.
constexpr auto spoolerTimeout = 2s;

GivenUp giveUp(const std::string& queue, StandInSpooler& standIn) {
  GivenUp result;
  SpoolerPrinterBackend backend(queue, spoolerTimeout);
  auto start = std::chrono::steady_clock::now();
  result.failure = printThroughServer(standIn.server(), backend, &result.reason);
  result.sending = std::chrono::steady_clock::now() - start;
  std::this_thread::sleep_for(500ms);
  start = std::chrono::steady_clock::now();
  result.told = backend.finish();
  result.finishing = std::chrono::steady_clock::now() - start;
  result.leftAfterFinish = jobsLeft(queue);
  cancelEveryJob(queue);
  return result;
}

// The spooler answers the queue look-up, then stops answering: at the job's creation or its
// document, which fail within the timeout; or after the document, when the sheet is done and the
// watch finds no answer. The end of the run is held no longer than the last cancel's time. The
// queue is paused, so a job left there would wait to be seen.
TEST(SpoolerPrinter, ASpoolerThatStopsAnsweringCostsOneTimeout) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_PAUSED_QUEUE");
  if (!queue) GTEST_SKIP() << "KUNNAT_SPOOLER_PAUSED_QUEUE unset";
  const struct {
    int answered;
    std::optional<ErrorNumber> failure;
    const char* told;  // empty: nothing
    int left;
  } cases[] = {
      {1, ErrorNumber::deviceTimeout, "", 0},
      {2, ErrorNumber::deviceTimeout, R"(job \d+ could not be cancelled and may still print)", 1},
      {3, std::nullopt, R"(job \d+ waits: the spooler gave no answer when last asked; .*)", 1},
  };
  for (const auto& c : cases) {
    StandInSpooler stalling(0ms, c.answered);
    if (!stalling.reachable()) GTEST_SKIP() << "no loopback interface";
    const GivenUp run = giveUp(queue, stalling);
    EXPECT_EQ(run.failure, c.failure) << c.answered << " answered: " << run.reason;
    // libcups waits a second of its own for a "100 Continue" before it sends a document.
    EXPECT_LT(run.sending, spoolerTimeout + 1s + spoolerTimeout / 2) << c.answered << " answered";
    EXPECT_LT(run.finishing, lastCancelTime + 1s) << c.answered << " answered";
    if (*c.told == '\0') {
      EXPECT_EQ(run.told, std::vector<std::string>{}) << c.answered << " answered";
    } else {
      ASSERT_EQ(run.told.size(), 1u) << c.answered << " answered";
      EXPECT_TRUE(std::regex_match(run.told[0], std::regex(c.told))) << run.told[0];
    }
    EXPECT_EQ(run.leftAfterFinish, c.left) << c.answered << " answered";
  }
}

// The connection breaks in the middle of the document: the job is cancelled over a new one, and
// the end of the run can say it never reached the printer.
TEST(SpoolerPrinter, ABrokenConnectionMidJobIsCancelled) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_PAUSED_QUEUE");
  if (!queue) GTEST_SKIP() << "KUNNAT_SPOOLER_PAUSED_QUEUE unset";
  StandInSpooler breaking(0ms, 2, StandInSpooler::AfterLast::cut);
  if (!breaking.reachable()) GTEST_SKIP() << "no loopback interface";
  const GivenUp run = giveUp(queue, breaking);
  EXPECT_EQ(run.failure, ErrorNumber::deviceIoError) << run.reason;
  ASSERT_EQ(run.told.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      run.told[0], std::regex(R"(job \d+ was cancelled before it reached the printer)")))
      << run.told[0];
  EXPECT_EQ(run.leftAfterFinish, 0);
}

TEST(SpoolerPrinter, SlowSpoolerWithinTheTimeoutPrints) {
  const char* queue = std::getenv("KUNNAT_SPOOLER_QUEUE");
  const char* capture = std::getenv("KUNNAT_SPOOLER_CAPTURE");
  if (!queue || !capture) GTEST_SKIP() << "KUNNAT_SPOOLER_QUEUE and KUNNAT_SPOOLER_CAPTURE unset";
  fs::remove(capture);
  StandInSpooler slow(300ms);
  if (!slow.reachable()) GTEST_SKIP() << "no loopback interface";
  SpoolerPrinterBackend backend(queue, 3s);
  std::string reason;
  EXPECT_EQ(printThroughServer(slow.server(), backend, &reason), std::nullopt) << reason;
}

}  // namespace
}  // namespace kunnat::platform
