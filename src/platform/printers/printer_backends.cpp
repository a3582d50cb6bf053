// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/printer_backends.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/printers/device_printer.hpp"
#include "platform/printers/pdf_file_printer.hpp"
#include "platform/printers/spooler_printer.hpp"

namespace kunnat::platform {

using runtime::PrinterBackend;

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

// A word of the user's, in any letter case.
bool isWord(const char* value, std::string_view word) {
  if (value == nullptr) return false;
  const std::string_view text = value;
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

QueueFormat formatFrom(const char* value) {
  if (isWord(value, "raw")) return QueueFormat::raw;
  if (isWord(value, "pdf")) return QueueFormat::pdf;
  return QueueFormat::byQueue;
}

std::optional<Paper> paperFrom(const char* value) {
  if (isWord(value, "a4")) return Paper::a4;
  if (isWord(value, "letter")) return Paper::letter;
  return std::nullopt;
}

}  // namespace

PrinterSetting printerSettingFrom(const Environment& environment) {
  PrinterSetting setting;
  setting.timeout = timeoutFrom(environment("KUNNAT_PRINTER_TIMEOUT"));
  setting.format = formatFrom(environment("KUNNAT_PRINTER_FORMAT"));
  setting.paper = paperFrom(environment("KUNNAT_PAPER"));
  const char* printer = environment("KUNNAT_PRINTER");
  const std::string_view value = printer != nullptr ? printer : "";
  if (value.empty()) {
    setting.target = defaultPrinterDevice;
  } else if (value.starts_with(queuePrefix)) {
    setting.kind = PrinterSetting::Kind::queue;
    setting.target = value.substr(queuePrefix.size());
  } else if (value.starts_with(pdfFilePrefix)) {
    setting.kind = PrinterSetting::Kind::pdfFile;
    setting.target = value.substr(pdfFilePrefix.size());
  } else {
    setting.target = value;
  }
  return setting;
}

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
          setting.target, SpoolerFormat{setting.format, setting.paper, creator, longestPage},
          std::chrono::seconds(3), setting.timeout);
    case PrinterSetting::Kind::pdfFile:
      return std::make_unique<PdfFilePrinterBackend>(
          setting.target,
          PdfDocumentInfo{setting.paper.value_or(Paper::a4), {}, creator, longestPage});
    case PrinterSetting::Kind::device:
      break;
  }
  return std::make_unique<DevicePrinterBackend>(setting.target, setting.timeout);
}

std::unique_ptr<PrinterBackend> printerBackendFromSettings(const Environment& environment,
                                                           const std::string& creator,
                                                           int longestPage) {
  return printerBackendFor(printerSettingFrom(environment), creator, longestPage);
}

}  // namespace kunnat::platform
