// SPDX-License-Identifier: GPL-3.0-or-later
// The printer as a file that takes bytes: a parallel port (/dev/lpN), a USB printer (/dev/usb/lpN),
// a FIFO, or an existing regular file the bytes are appended to (in blocks of 4 KiB and at each new
// page; every other kind takes each byte at once). Never creates a file, never waits at open, and
// never waits for one byte longer than the timeout.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/output/printer.hpp"

namespace kunnat::platform {

// The status byte of the printer behind an open descriptor, or std::nullopt when it has none.
using StatusProbe = std::function<std::optional<std::uint8_t>(int descriptor)>;

class DevicePrinterBackend : public runtime::PrinterBackend {
 public:
  // A parallel or USB printer is found by its device number and asked for its status before the
  // first byte and whenever it stops taking bytes; anything else has no status.
  DevicePrinterBackend(std::string path, std::chrono::milliseconds timeout);
  // The same, with the status read through `probe` whatever the device is.
  DevicePrinterBackend(std::string path, std::chrono::milliseconds timeout, StatusProbe probe);

  // Failure 68 when the path cannot be opened for writing as it is: missing, a folder, a FIFO
  // with no reader, no permission, a device with no printer behind it.
  std::unique_ptr<runtime::PrinterPort> open() override;

 private:
  std::string path_;
  std::chrono::milliseconds timeout_;
  std::optional<StatusProbe> probe_;
};

}  // namespace kunnat::platform
