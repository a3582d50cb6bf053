// SPDX-License-Identifier: GPL-3.0-or-later
// Which printer "LPT1:" is on this machine, from the setting KUNNAT_PRINTER: unset, the first
// parallel port; "queue:NAME" a spooler queue ("queue:" alone the default one); "pdf:FILE" a PDF
// file; anything else a path. KUNNAT_PRINTER_TIMEOUT, in seconds, shortens the wait for a printer
// that takes nothing; KUNNAT_PRINTER_FORMAT (raw or pdf) says what a queue gets, KUNNAT_PAPER (a4
// or letter) the paper of a PDF.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/environment.hpp"
#include "platform/printers/paper_pages.hpp"
#include "platform/printers/spooler_printer.hpp"
#include "runtime/output/printer.hpp"

namespace kunnat::platform {

struct PrinterSetting {
  enum class Kind { device, queue, pdfFile };
  Kind kind = Kind::device;
  // The device path, the queue name (empty: the default queue), or the PDF file.
  std::string target;
  std::chrono::milliseconds timeout{};
  QueueFormat format = QueueFormat::byQueue;
  // Unset: A4, or for a queue the paper it is set up for.
  std::optional<Paper> paper;

  bool operator==(const PrinterSetting&) const = default;
};

constexpr const char* defaultPrinterDevice = "/dev/lp0";
constexpr std::chrono::milliseconds defaultPrinterTimeout = std::chrono::seconds(30);

// An unset or empty KUNNAT_PRINTER is the first parallel port. A timeout that is not a positive
// number of seconds, a format or a paper of another name is ignored.
PrinterSetting printerSettingFrom(const Environment& environment);

// The printer as the user named it, for messages: "/dev/lp0", "queue:office", "pdf:sheet.pdf".
std::string printerName(const PrinterSetting& setting);

// `creator` names the program and its version inside a PDF; `longestPage` is the lines of the
// sheet's longest page, which a PDF's layout centres on the paper.
std::unique_ptr<runtime::PrinterBackend> printerBackendFor(const PrinterSetting& setting,
                                                           const std::string& creator,
                                                           int longestPage);
std::unique_ptr<runtime::PrinterBackend> printerBackendFromSettings(const Environment& environment,
                                                                    const std::string& creator,
                                                                    int longestPage);

}  // namespace kunnat::platform
