// SPDX-License-Identifier: GPL-3.0-or-later
// Which printer the settings choose.
#include "platform/printers/printer_backends.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/printers/printer_fault_log.hpp"
#include "support/failure_of.hpp"
#include "support/fakes.hpp"
#include "support/temp_tree.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;

namespace {

using namespace std::chrono_literals;
using Kind = PrinterSetting::Kind;

// The printer fault that `step` ends in, if any.
std::optional<PrinterFailure> printerFault(const std::function<void()>& step) {
  try {
    step();
  } catch (const PrinterFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

// What each setting's value sets is the settings' test; here, what a chosen printer is named, and
// the PDF file seen in what is written to it. What a queue is sent (the format) shows only through
// a spooler: scripts/spooler-test.sh prints through one both ways.
TEST(PrinterSettings, NamesAndThePdfFile) {
  for (const std::string name : {"/dev/lp0", "sheet.prn", "queue:", "queue:office", "pdf:a.pdf"}) {
    PrinterSetting setting;
    ASSERT_TRUE(choosePrinter(name, setting));
    EXPECT_EQ(printerName(setting), name);
  }
  PrinterSetting unchanged;
  EXPECT_FALSE(choosePrinter("pdf:", unchanged));
  EXPECT_EQ(unchanged, PrinterSetting{});

  // The file named, on the paper set, naming the program.
  support::TempTree tree;
  const std::filesystem::path pdf = tree.root() / "a.pdf";
  PrinterSetting setting;
  setting.kind = Kind::pdfFile;
  setting.target = pdf.string();
  setting.paper = Paper::letter;
  const auto backend = printerBackendFor(setting, "kunnat 9", support::longestSheetPage);
  const auto port = backend->open();
  for (const char c : std::string("1\r\n")) port->send(static_cast<std::uint8_t>(c));
  port->close();
  std::ifstream in(pdf, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(written.starts_with("%PDF-"));
  EXPECT_NE(written.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos) << "Letter paper";
  EXPECT_NE(written.find("/Creator (kunnat 9)"), std::string::npos);
}

// What the back end tells at its finish follows the faults, named the same way.
TEST(PrinterFaultLog, TellsTheBackEndsFinishAfterTheFaults) {
  struct Finishing : support::MemoryPrinterBackend {
    std::vector<std::string> finish() override { return {"job 41 waits"}; }
  };
  auto finishing = std::make_unique<Finishing>();
  finishing->openFailure = ErrorNumber::deviceTimeout;
  PrinterFaultLog log(std::move(finishing), "queue:kraw");
  EXPECT_EQ(support::failureOf([&] { log.open(); }), ErrorNumber::deviceTimeout);
  EXPECT_EQ(log.finish(), std::vector<std::string>{"printer queue:kraw: job 41 waits"});
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"printer queue:kraw: Device timeout",
                                                   "printer queue:kraw: job 41 waits"}));
}

// Each fault of the run, with the printer's name and its reason, passed on unchanged.
TEST(PrinterFaultLog, KeepsEveryFaultWithItsReason) {
  auto memory = std::make_unique<support::MemoryPrinterBackend>();
  support::MemoryPrinterBackend& backend = *memory;
  PrinterFaultLog log(std::move(memory), "queue:office");
  backend.openFailure = ErrorNumber::deviceUnavailable;
  EXPECT_EQ(support::failureOf([&] { log.open(); }), ErrorNumber::deviceUnavailable);
  backend.openFailure.reset();
  backend.sendFailure = ErrorNumber::outOfPaper;
  const auto port = log.open();
  EXPECT_EQ(support::failureOf([&] { port->send('x'); }), ErrorNumber::outOfPaper);
  log.record(PrinterFailure(ErrorNumber::deviceIoError, "the queue 'office' does not exist"));
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"printer queue:office: Device unavailable",
                                      "printer queue:office: Out of paper",
                                      "printer queue:office: the queue 'office' does not exist"}));
}

TEST(PrinterFaultLog, AMissingDeviceSaysWhy) {
  PrinterSetting device;
  device.target = "/nonexistent/lp0";
  PrinterFaultLog log(printerBackendFor(device, "kunnat", support::longestSheetPage),
                      printerName(device));
  EXPECT_EQ(support::failureOf([&] { log.open(); }), ErrorNumber::deviceUnavailable);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"printer /nonexistent/lp0: No such file or directory"});
}

// A path is a device that takes the bytes and gives up after the timeout set; a queue is asked
// for by its name (no spooler is needed to see that).
TEST(PrinterSettings, BuildsTheBackendTheSettingNames) {
  support::TempTree tree;
  const std::string fifo = (tree.root() / "lp0").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterSetting deviceSetting;
  deviceSetting.target = fifo;
  deviceSetting.timeout = 50ms;
  const auto device = printerBackendFor(deviceSetting, "kunnat", support::longestSheetPage);
  const auto port = device->open();
  std::size_t sent = 0;
  const auto stalled = printerFault([&] {
    for (;; ++sent) port->send('x');
  });
  ASSERT_TRUE(stalled.has_value());
  EXPECT_EQ(stalled->number(), ErrorNumber::deviceTimeout);
  EXPECT_EQ(stalled->reason(), "the printer took no byte for 50 ms");
  ASSERT_GT(sent, 0u);
  std::string taken(sent + 1, '\0');
  EXPECT_EQ(::read(reader, taken.data(), taken.size()), static_cast<ssize_t>(sent));
  EXPECT_EQ(taken.substr(0, sent), std::string(sent, 'x'));
  ::close(reader);

  PrinterSetting queueSetting;
  queueSetting.kind = Kind::queue;
  queueSetting.target = "kunnat-no-such-queue";
  const auto queue = printerBackendFor(queueSetting, "kunnat", support::longestSheetPage);
  const auto missing = printerFault([&] { queue->open(); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->number(), ErrorNumber::deviceUnavailable);
  EXPECT_NE(missing->reason().find("kunnat-no-such-queue"), std::string::npos) << missing->reason();
}

}  // namespace
}  // namespace kunnat::platform
