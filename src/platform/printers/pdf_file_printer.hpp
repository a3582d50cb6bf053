// SPDX-License-Identifier: GPL-3.0-or-later
// The printer as a PDF file (KUNNAT_PRINTER=pdf:FILE). The sheet is made into a PDF when the
// channel closes, written to a temporary file beside FILE and renamed onto it, so a fault or an
// interrupt leaves FILE as it was and never half a PDF. An existing FILE is replaced only when it
// is itself a PDF: a slip such as pdf:loki.txt cannot destroy a log.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_replace.hpp"
#include "platform/printers/pdf_render.hpp"
#include "runtime/output/printer.hpp"

namespace kunnat::platform {

// What KUNNAT_PRINTER begins with to name a PDF file.
inline constexpr std::string_view pdfFilePrefix = "pdf:";

class PdfFilePrinterBackend : public runtime::PrinterBackend {
 public:
  PdfFilePrinterBackend(std::string path, PdfDocumentInfo info, FileWriter write = ::write);

  // Failure 68 "Device unavailable" when FILE is empty, when it exists and is not a PDF (or is no
  // regular file), when its folder cannot be written, or when the PDF cannot be made on this
  // machine. Closing the port may fail too: 27 "Out of paper" for a full disk, 68 or 57 for the
  // rest.
  std::unique_ptr<runtime::PrinterPort> open() override;

 private:
  std::string path_;
  PdfDocumentInfo info_;
  FileWriter write_;
  std::shared_ptr<const PdfRenderer> renderer_;
};

}  // namespace kunnat::platform
