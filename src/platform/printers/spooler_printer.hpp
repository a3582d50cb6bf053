// SPDX-License-Identifier: GPL-3.0-or-later
// The printer as a print spooler queue. The bytes of one channel become one job: a raw one, which
// the spooler hands to the printer untranslated, for a queue with no driver; the sheet as a PDF
// for every other queue, since a driver would print raw code page 437 bytes as a blank page or
// as boxes. The job is submitted when the channel closes, named after the sheet's title, and a
// job the spooler refuses or aborts is a failure, never a quiet loss; a job given up on is
// cancelled, so that no failure prints after all.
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
struct SpoolerLedger;

// How long a submitted job is watched for an early end in error.
constexpr std::chrono::milliseconds defaultSettleTime = std::chrono::seconds(3);

class SpoolerPrinterBackend : public runtime::PrinterBackend {
 public:
  // An empty queue name means the user's default queue. After submitting, the job is watched
  // for up to `settleTime`: ended in error, it fails the close; still waiting, it counts as taken,
  // and `finish` tells whether it waits for a paused queue, a held job or a printer out of reach.
  // Every call to the spooler (connect, queue look-up, job creation, each write, each status)
  // that gets no answer within `timeout` fails with 24, "Device timeout". A job that fails after
  // the spooler has made it is cancelled first (the cancel has the timeout too).
  explicit SpoolerPrinterBackend(std::string queue,
                                 std::chrono::milliseconds settleTime = defaultSettleTime,
                                 std::chrono::milliseconds timeout = defaultPrinterTimeout);
  SpoolerPrinterBackend(std::string queue, SpoolerJobSettings jobSettings,
                        std::chrono::milliseconds settleTime = defaultSettleTime,
                        std::chrono::milliseconds timeout = defaultPrinterTimeout);

  ~SpoolerPrinterBackend() override;

  // Failure 68 when libcups is missing, the queue does not exist, no spooler answers, the queue
  // refuses jobs, or a PDF is due and cannot be made on this machine; 24 when the spooler does not
  // answer in time. libcups is loaded here, at the first open, and cairo at the first open that
  // makes a PDF.
  std::unique_ptr<runtime::PrinterPort> open() override;
  // Tries once more each cancel that could not be sent; tells the jobs that wait, and those whose
  // cancel failed again: "job 41 could not be cancelled and may still print".
  std::vector<std::string> finish() override;

 private:
  std::string queue_;
  SpoolerJobSettings jobSettings_;
  std::chrono::milliseconds settleTime_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<const CupsLibrary> cups_;
  std::shared_ptr<const PdfRenderer> renderer_;
  std::shared_ptr<SpoolerLedger> ledger_;
};

}  // namespace kunnat::platform
