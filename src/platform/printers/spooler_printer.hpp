// SPDX-License-Identifier: GPL-3.0-or-later
// The printer as a print spooler queue. The bytes of one channel become one job: a raw one, which
// the spooler hands to the printer untranslated, for a queue with no driver; the sheet as a PDF
// for every other queue, since a driver would print raw code page 437 bytes as a blank page or
// as boxes. The job is submitted when the channel closes, named after the sheet's title; a job the
// spooler refuses is a failure, never a quiet loss, and a job given up on is cancelled, so that no
// failure prints after all. What becomes of a job the spooler took is told at the end of the run.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printers/paper_pages.hpp"
#include "platform/printers/pdf_render.hpp"
#include "platform/printers/printer_timeout.hpp"
#include "runtime/output/printer.hpp"
#include "runtime/program_name.hpp"

namespace kunnat::platform {

// What a queue is sent: the PDF unless the queue has no driver, or as forced.
enum class QueueFormat { byQueue, raw, pdf };

// How each job of the queue is made: its format, its paper, and the PDF's maker and layout.
struct SpoolerJobSettings {
  QueueFormat format = QueueFormat::byQueue;
  // Unset: the paper the queue is set up for, Letter or else A4. Set: the job asks for it too.
  std::optional<Paper> paper;
  std::string creator = runtime::programName;
  int longestPage = 0;  // of the sheet, for a PDF's layout
};

struct CupsLibrary;
class SpoolerJobs;

class SpoolerPrinterBackend : public runtime::PrinterBackend {
 public:
  // An empty queue name means the user's default queue. Every call to the spooler (connect,
  // queue look-up, job creation, each write, each status) that gets no answer within `timeout`
  // fails with 24, "Device timeout". Once the spooler has the whole document the job is followed
  // in the background (SpoolerJobs) and the channel's close returns; a job that fails while it is
  // sent is cancelled there.
  explicit SpoolerPrinterBackend(std::string queue,
                                 std::chrono::milliseconds timeout = defaultPrinterTimeout);
  SpoolerPrinterBackend(std::string queue, SpoolerJobSettings jobSettings,
                        std::chrono::milliseconds timeout = defaultPrinterTimeout);

  ~SpoolerPrinterBackend() override;

  // Failure 68 when libcups is missing, the queue does not exist, no spooler answers, the queue
  // refuses jobs, or a PDF is due and cannot be made on this machine; 24 when the spooler does not
  // answer in time. libcups is loaded here, at the first open, and cairo at the first open that
  // makes a PDF.
  std::unique_ptr<runtime::PrinterPort> open() override;
  // One line a job of the run, as SpoolerJobs::finish tells them; held no longer than a last
  // cancel takes.
  std::vector<std::string> finish() override;

 private:
  std::string queue_;
  SpoolerJobSettings jobSettings_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<const CupsLibrary> cups_;
  std::shared_ptr<SpoolerJobs> jobs_;
  std::shared_ptr<const PdfRenderer> renderer_;
};

}  // namespace kunnat::platform
