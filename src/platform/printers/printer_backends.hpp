// Which printer "LPT1:" is on this machine, from the setting KUNNAT_PRINTER: unset, the first
// parallel port; "queue:NAME" a spooler queue ("queue:" alone the default one); anything else a
// path. KUNNAT_PRINTER_TIMEOUT, in seconds, shortens the wait for a printer that takes nothing.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/environment.hpp"
#include "terminal/output/printer.hpp"

namespace kunnat::terminal {

struct PrinterSetting {
  enum class Kind { device, queue };
  Kind kind = Kind::device;
  // The device path, or the queue name (empty: the default queue).
  std::string target;
  std::chrono::milliseconds timeout{};

  bool operator==(const PrinterSetting&) const = default;
};

constexpr const char* defaultPrinterDevice = "/dev/lp0";
constexpr std::chrono::milliseconds defaultPrinterTimeout = std::chrono::seconds(30);

// An unset or empty KUNNAT_PRINTER is the first parallel port. A timeout that is not a positive
// number of seconds is ignored.
PrinterSetting printerSettingFrom(const Environment& environment);

std::unique_ptr<PrinterBackend> printerBackendFor(const PrinterSetting& setting);
std::unique_ptr<PrinterBackend> printerBackendFromSettings(const Environment& environment);

}  // namespace kunnat::terminal
