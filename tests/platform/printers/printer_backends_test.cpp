// Which printer the settings choose.
#include "platform/printers/printer_backends.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/printers/device_printer.hpp"
#include "platform/printers/spooler_printer.hpp"

namespace kunnat::terminal {
namespace {

using namespace std::chrono_literals;
using Kind = PrinterSetting::Kind;

Environment environmentOf(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  };
}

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
    const PrinterSetting setting = printerSettingFrom(environmentOf(c.environment));
    EXPECT_EQ(setting.kind, c.expected.kind);
    EXPECT_EQ(setting.target, c.expected.target);
    EXPECT_EQ(setting.timeout, c.expected.timeout) << c.expected.target;
  }
}

TEST(PrinterSettings, BuildsTheBackendTheSettingNames) {
  const auto device = printerBackendFromSettings(
      environmentOf({{"KUNNAT_PRINTER", "/dev/usb/lp0"}, {"KUNNAT_PRINTER_TIMEOUT", "2"}}));
  const auto* asDevice = dynamic_cast<const DevicePrinterBackend*>(device.get());
  ASSERT_NE(asDevice, nullptr);
  EXPECT_EQ(asDevice->path(), "/dev/usb/lp0");
  EXPECT_EQ(asDevice->timeout(), 2s);

  const auto queue = printerBackendFromSettings(environmentOf({{"KUNNAT_PRINTER", "queue:lab"}}));
  const auto* asQueue = dynamic_cast<const SpoolerPrinterBackend*>(queue.get());
  ASSERT_NE(asQueue, nullptr);
  EXPECT_EQ(asQueue->queue(), "lab");
}

}  // namespace
}  // namespace kunnat::terminal
