#include "platform/printers/printer_backends.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/printers/device_printer.hpp"
#include "platform/printers/spooler_printer.hpp"

namespace kunnat::terminal {
namespace {

constexpr std::string_view queuePrefix = "queue:";

std::chrono::milliseconds timeoutFrom(const char* seconds) {
  if (seconds == nullptr || *seconds == '\0') return defaultPrinterTimeout;
  char* end = nullptr;
  const double value = std::strtod(seconds, &end);
  // Over a day is no printer timeout but a typing slip; it would also overflow the poll.
  if (*end != '\0' || !std::isfinite(value) || value <= 0 || value > 86'400) {
    return defaultPrinterTimeout;
  }
  return std::chrono::milliseconds(std::max<long long>(1, std::llround(value * 1000)));
}

}  // namespace

PrinterSetting printerSettingFrom(const Environment& environment) {
  PrinterSetting setting;
  setting.timeout = timeoutFrom(environment("KUNNAT_PRINTER_TIMEOUT"));
  const char* printer = environment("KUNNAT_PRINTER");
  const std::string_view value = printer != nullptr ? printer : "";
  if (value.empty()) {
    setting.target = defaultPrinterDevice;
  } else if (value.starts_with(queuePrefix)) {
    setting.kind = PrinterSetting::Kind::queue;
    setting.target = value.substr(queuePrefix.size());
  } else {
    setting.target = value;
  }
  return setting;
}

std::unique_ptr<PrinterBackend> printerBackendFor(const PrinterSetting& setting) {
  if (setting.kind == PrinterSetting::Kind::queue) {
    return std::make_unique<SpoolerPrinterBackend>(setting.target, std::chrono::seconds(3),
                                                   setting.timeout);
  }
  return std::make_unique<DevicePrinterBackend>(setting.target, setting.timeout);
}

std::unique_ptr<PrinterBackend> printerBackendFromSettings(const Environment& environment) {
  return printerBackendFor(printerSettingFrom(environment));
}

}  // namespace kunnat::terminal
