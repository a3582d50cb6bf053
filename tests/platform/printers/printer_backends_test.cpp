// Which printer the settings choose.
#include "platform/printers/printer_backends.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/printers/device_printer.hpp"
#include "platform/printers/pdf_file_printer.hpp"
#include "platform/printers/printer_fault_log.hpp"
#include "platform/printers/spooler_printer.hpp"
#include "platform/test_settings.hpp"
#include "support/failure_of.hpp"
#include "support/fakes.hpp"

namespace kunnat::platform {

using terminal::ErrorNumber;
using terminal::PrinterFailure;

namespace {

using namespace std::chrono_literals;
using Kind = PrinterSetting::Kind;

TEST(PrinterSettings, ParsesPrinterAndTimeout) {
  struct Case {
    std::map<std::string, std::string> environment;
    struct {
      Kind kind;
      std::string target;
      std::chrono::milliseconds timeout;
    } expected;
  };
  const Case cases[] = {
      {{}, {Kind::device, "/dev/lp0", 30s}},
      {{{"KUNNAT_PRINTER", ""}}, {Kind::device, "/dev/lp0", 30s}},
      {{{"KUNNAT_PRINTER", "/dev/usb/lp1"}}, {Kind::device, "/dev/usb/lp1", 30s}},
      {{{"KUNNAT_PRINTER", "sheet.prn"}}, {Kind::device, "sheet.prn", 30s}},
      {{{"KUNNAT_PRINTER", "queue:"}}, {Kind::queue, "", 30s}},
      {{{"KUNNAT_PRINTER", "queue:office"}}, {Kind::queue, "office", 30s}},
      {{{"KUNNAT_PRINTER", "Queue:office"}}, {Kind::device, "Queue:office", 30s}},
      {{{"KUNNAT_PRINTER_TIMEOUT", "1"}}, {Kind::device, "/dev/lp0", 1s}},
      {{{"KUNNAT_PRINTER_TIMEOUT", "0.25"}}, {Kind::device, "/dev/lp0", 250ms}},
      {{{"KUNNAT_PRINTER_TIMEOUT", "0"}}, {Kind::device, "/dev/lp0", 30s}},
      {{{"KUNNAT_PRINTER_TIMEOUT", "-2"}}, {Kind::device, "/dev/lp0", 30s}},
      {{{"KUNNAT_PRINTER_TIMEOUT", "5s"}}, {Kind::device, "/dev/lp0", 30s}},
      {{{"KUNNAT_PRINTER_TIMEOUT", "nan"}}, {Kind::device, "/dev/lp0", 30s}},
  };
  for (const auto& c : cases) {
    const PrinterSetting setting = printerSettingFrom(support::settings(c.environment));
    EXPECT_EQ(setting.kind, c.expected.kind);
    EXPECT_EQ(setting.target, c.expected.target);
    EXPECT_EQ(setting.timeout, c.expected.timeout) << c.expected.target;
  }
}

TEST(PrinterSettings, PdfFileFormatAndPaper) {
  const auto setting = [](std::map<std::string, std::string> values) {
    return printerSettingFrom(support::settings(std::move(values)));
  };
  EXPECT_EQ(setting({{"KUNNAT_PRINTER", "pdf:arkki.pdf"}}).kind, Kind::pdfFile);
  EXPECT_EQ(setting({{"KUNNAT_PRINTER", "pdf:arkki.pdf"}}).target, "arkki.pdf");
  EXPECT_EQ(setting({}).format, QueueFormat::byQueue);
  EXPECT_EQ(setting({{"KUNNAT_PRINTER_FORMAT", "raw"}}).format, QueueFormat::raw);
  EXPECT_EQ(setting({{"KUNNAT_PRINTER_FORMAT", "PDF"}}).format, QueueFormat::pdf);
  EXPECT_EQ(setting({{"KUNNAT_PRINTER_FORMAT", "ps"}}).format, QueueFormat::byQueue);
  EXPECT_EQ(setting({}).paper, std::nullopt);
  EXPECT_EQ(setting({{"KUNNAT_PAPER", "Letter"}}).paper, Paper::letter);
  EXPECT_EQ(setting({{"KUNNAT_PAPER", "a4"}}).paper, Paper::a4);
  EXPECT_EQ(setting({{"KUNNAT_PAPER", "legal"}}).paper, std::nullopt);

  for (const std::string name : {"/dev/lp0", "sheet.prn", "queue:", "queue:office", "pdf:a.pdf"}) {
    EXPECT_EQ(printerName(setting({{"KUNNAT_PRINTER", name}})), name);
  }

  const auto pdf = printerBackendFromSettings(
      support::settings({{"KUNNAT_PRINTER", "pdf:a.pdf"}, {"KUNNAT_PAPER", "letter"}}), "kunnat 9");
  const auto* asPdf = dynamic_cast<const PdfFilePrinterBackend*>(pdf.get());
  ASSERT_NE(asPdf, nullptr);
  EXPECT_EQ(asPdf->path(), "a.pdf");
  EXPECT_EQ(asPdf->info().paper, Paper::letter);
  EXPECT_EQ(asPdf->info().creator, "kunnat 9");

  const auto queue = printerBackendFromSettings(
      support::settings({{"KUNNAT_PRINTER", "queue:lab"}, {"KUNNAT_PRINTER_FORMAT", "raw"}}));
  const auto* asQueue = dynamic_cast<const SpoolerPrinterBackend*>(queue.get());
  ASSERT_NE(asQueue, nullptr);
  EXPECT_EQ(asQueue->format().format, QueueFormat::raw);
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
  EXPECT_EQ(log.faults(), (std::vector<std::string>{
                              "printer queue:office: Device unavailable",
                              "printer queue:office: Out of paper",
                              "printer queue:office: the queue 'office' does not exist"}));
}

TEST(PrinterFaultLog, AMissingDeviceSaysWhy) {
  PrinterSetting device;
  device.target = "/nonexistent/lp0";
  PrinterFaultLog log(printerBackendFor(device), printerName(device));
  EXPECT_EQ(support::failureOf([&] { log.open(); }), ErrorNumber::deviceUnavailable);
  EXPECT_EQ(log.faults(),
            std::vector<std::string>{"printer /nonexistent/lp0: No such file or directory"});
}

TEST(PrinterSettings, BuildsTheBackendTheSettingNames) {
  const auto device = printerBackendFromSettings(
      support::settings({{"KUNNAT_PRINTER", "/dev/usb/lp0"}, {"KUNNAT_PRINTER_TIMEOUT", "2"}}));
  const auto* asDevice = dynamic_cast<const DevicePrinterBackend*>(device.get());
  ASSERT_NE(asDevice, nullptr);
  EXPECT_EQ(asDevice->path(), "/dev/usb/lp0");
  EXPECT_EQ(asDevice->timeout(), 2s);

  const auto queue =
      printerBackendFromSettings(support::settings({{"KUNNAT_PRINTER", "queue:lab"}}));
  const auto* asQueue = dynamic_cast<const SpoolerPrinterBackend*>(queue.get());
  ASSERT_NE(asQueue, nullptr);
  EXPECT_EQ(asQueue->queue(), "lab");
}

}  // namespace
}  // namespace kunnat::platform
