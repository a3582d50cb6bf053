// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/printer_backends.hpp"

#include <string_view>

#include "platform/printers/device_printer.hpp"
#include "platform/printers/pdf_file_printer.hpp"
#include "platform/printers/spooler_printer.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::platform {

using runtime::PrinterBackend;

namespace {

constexpr std::string_view queuePrefix = "queue:";

}  // namespace

// The prefixes are tried in turn, and a name with neither becomes a device path as it stands.
// Timeout, format and paper are not touched.
bool choosePrinter(std::string_view name, PrinterSetting& setting) {
  if (name.starts_with(queuePrefix)) {
    setting.kind = PrinterSetting::Kind::queue;
    setting.target = name.substr(queuePrefix.size());
  } else if (name.starts_with(pdfFilePrefix)) {
    // This is checked before the first assignment, so a refused name leaves the setting unchanged.
    if (name.size() == pdfFilePrefix.size()) return false;
    setting.kind = PrinterSetting::Kind::pdfFile;
    setting.target = name.substr(pdfFilePrefix.size());
  } else {
    setting.kind = PrinterSetting::Kind::device;
    setting.target = name;
  }
  return true;
}

// It undoes choosePrinter: "queue:office" is stored as kind queue with target "office", and the
// prefix is put back here.
std::string printerName(const PrinterSetting& setting) {
  switch (setting.kind) {
    case PrinterSetting::Kind::queue:
      return std::string(queuePrefix) + setting.target;
    case PrinterSetting::Kind::pdfFile:
      return std::string(pdfFilePrefix) + setting.target;
    case PrinterSetting::Kind::device:
      break;
  }
  return setting.target;
}

std::unique_ptr<PrinterBackend> printerBackendFor(const PrinterSetting& setting,
                                                  const std::string& creator, int longestPage) {
  switch (setting.kind) {
    case PrinterSetting::Kind::queue:
      return std::make_unique<SpoolerPrinterBackend>(
          setting.target, SpoolerJobSettings{setting.format, setting.paper, creator, longestPage},
          setting.timeout);
    case PrinterSetting::Kind::pdfFile:
      // The title starts empty, to be set later on the sheet. An unset paper becomes A4 here,
      // while the queue case above hands the optional on undecided. The timeout plays no part for
      // a PDF.
      return std::make_unique<PdfFilePrinterBackend>(
          setting.target,
          PdfDocumentInfo{setting.paper.value_or(Paper::a4), {}, creator, longestPage});
    case PrinterSetting::Kind::device:
      break;
  }
  return std::make_unique<DevicePrinterBackend>(setting.target, setting.timeout);
}

}  // namespace kunnat::platform
