// SPDX-License-Identifier: GPL-3.0-or-later
// Which printer "LPT1:" is on this machine, as the settings chose it (platform/settings): the
// first parallel port unless named; "queue:NAME" a spooler queue ("queue:" alone the default one);
// "pdf:FILE" a PDF file; anything else a path. The wait for a printer that takes nothing, what a
// queue gets and the paper of a PDF come with it. Nothing here reads the environment.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/printers/paper_pages.hpp"
#include "platform/printers/printer_timeout.hpp"
#include "platform/printers/spooler_printer.hpp"
#include "runtime/output/printer.hpp"

namespace kunnat::platform {

constexpr const char* defaultPrinterDevice = "/dev/lp0";

struct PrinterSetting {
  enum class Kind { device, queue, pdfFile };
  Kind kind = Kind::device;
  // The device path, the queue name (empty: the default queue), or the PDF file.
  std::string target = defaultPrinterDevice;
  std::chrono::milliseconds timeout = defaultPrinterTimeout;
  QueueFormat format = QueueFormat::byQueue;
  // Unset: A4, or for a queue the paper it is set up for.
  std::optional<Paper> paper;

  bool operator==(const PrinterSetting&) const = default;
};

// Sets the kind and the target from a printer as the user names it ("queue:office"). False for a
// name that names no printer ("pdf:" without a file), which leaves the setting as it was.
bool choosePrinter(std::string_view name, PrinterSetting& setting);

// The printer as the user named it, for messages: "/dev/lp0", "queue:office", "pdf:sheet.pdf".
std::string printerName(const PrinterSetting& setting);

// `creator` names the program and its version inside a PDF; `longestPage` is the lines of the
// sheet's longest page, which a PDF's layout centres on the paper.
std::unique_ptr<runtime::PrinterBackend> printerBackendFor(const PrinterSetting& setting,
                                                           const std::string& creator,
                                                           int longestPage);

}  // namespace kunnat::platform
