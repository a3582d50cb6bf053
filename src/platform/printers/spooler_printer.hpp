// The printer as a print spooler queue: the bytes of one channel become one raw job, so the
// spooler hands them to the printer untranslated. The job is submitted when the channel closes,
// and a job the spooler refuses or aborts is a failure, never a quiet loss.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "terminal/files/failure.hpp"
#include "terminal/output/printer.hpp"

namespace kunnat::terminal {

// A spooler failure keeps the spooler's own word on it next to the error number.
class SpoolerFailure : public Failure {
 public:
  SpoolerFailure(ErrorNumber number, std::string reason)
      : Failure(number), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

struct CupsLibrary;

class SpoolerPrinterBackend : public PrinterBackend {
 public:
  // An empty queue name means the user's default queue. After submitting, the job is watched
  // for up to `settleTime`: ended in error, it fails the close; still waiting, it counts as taken.
  explicit SpoolerPrinterBackend(std::string queue,
                                 std::chrono::milliseconds settleTime = std::chrono::seconds(3));

  // Failure 68 when libcups is missing, the queue does not exist, no spooler answers, or the
  // queue refuses jobs. libcups is loaded here, at the first open.
  std::unique_ptr<PrinterPort> open() override;

  const std::string& queue() const { return queue_; }

 private:
  std::string queue_;
  std::chrono::milliseconds settleTime_;
  std::shared_ptr<const CupsLibrary> cups_;
};

}  // namespace kunnat::terminal
