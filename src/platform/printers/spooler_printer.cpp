// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/spooler_printer.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/printers/spooler_requests.hpp"
#include "runtime/program_name.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;
using runtime::PrinterPort;
using runtime::Text;

namespace {

using std::chrono::milliseconds;

// The most bytes a name holds in the spooler's protocol; a longer one fails the whole request.
constexpr std::size_t nameLimit = 255;
constexpr milliseconds statePollInterval{100};

// The job's name: the sheet's title as its PDF is titled, or the program's name for a title of
// blanks; cut, between two characters, to what a name may hold.
std::string jobName(const Text& title) {
  std::string name = documentTitle(title);
  if (name.empty()) return runtime::programName;
  if (name.size() > nameLimit) {
    std::size_t end = nameLimit;
    while ((static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
  }
  return name;
}

}  // namespace

// What the jobs of a run leave for its end.
struct SpoolerLedger {
  struct Job {
    std::string queue;
    int id = 0;
  };
  std::vector<Job> uncancelled;      // given up on, and the cancel could not be sent
  std::vector<std::string> notices;  // for the user at the end: a job that waits
};

namespace {

class SpoolerPort final : public PrinterPort {
 public:
  // With a sheet the job is its PDF; without one, the raw bytes.
  SpoolerPort(std::shared_ptr<const CupsLibrary> cups, std::shared_ptr<SpoolerLedger> ledger,
              std::string queue, std::optional<Paper> paper, milliseconds settleTime,
              milliseconds timeout, std::optional<PdfSheet> sheet)
      : cups_(std::move(cups)),
        ledger_(std::move(ledger)),
        queue_(std::move(queue)),
        paper_(paper),
        settleTime_(settleTime),
        timeout_(timeout),
        sheet_(std::move(sheet)) {}

  void send(std::uint8_t byte) override {
    if (sheet_) {
      sheet_->put(byte);
      sent_ = true;
    } else {
      job_.push_back(static_cast<char>(byte));
    }
  }
  void paperChanged() override {
    if (sheet_) sheet_->paperChanged();
  }
  bool paperByHand() const override { return false; }
  void setTitle(const Text& title) override {
    title_ = title;
    if (sheet_) sheet_->setTitle(title);
  }

  // A raw job goes out as far as it got, as on a printer; half a PDF is not sent.
  void abandon() override {
    if (sheet_) {
      closed_ = true;
    } else {
      close();
    }
  }

  // A job given up on (no answer in time, a refused or broken send, a job the printer stopped)
  // is cancelled before the failure goes on, so that what the user is told is a fault never
  // prints later; a cancel that cannot be sent is left for the end of the run.
  void close() override {
    if (closed_) return;
    closed_ = true;
    if (sheet_) {
      if (!sent_) return;
      job_ = sheet_->render();
    }
    if (job_.empty()) return;
    Job job;
    try {
      print(job);
    } catch (...) {
      // By now the job's own connection is closed, whatever request it was stuck in.
      if (job.id != 0 && !job.ended && !cancelJob(cups_, timeout_, queue_, job.id)) {
        ledger_->uncancelled.push_back({queue_, job.id});
      }
      throw;
    }
  }

 private:
  struct Job {
    int id = 0;          // 0 until the spooler has made it
    bool ended = false;  // aborted or cancelled already: nothing of it can print
  };

  // The document goes in pieces, each a call of its own, so that a slow but steady spooler is
  // never cut off: the timeout is for a spooler that makes no progress.
  static constexpr std::size_t writePiece = 64 * 1024;

  void print(Job& job) {
    SpoolerConnection connection(cups_, timeout_, "queue " + queue_);
    const std::string name = jobName(title_);
    job.id = createJob(*cups_, connection, queue_, name, paper_);
    if (job.id == 0) failCall(*cups_, connection, ErrorNumber::deviceUnavailable, "create job");
    submit(connection, job.id, name);
    watch(connection, job);
  }

  void submit(SpoolerConnection& connection, int jobId, const std::string& name) {
    const char* format = sheet_ ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    if (cups_->cupsStartDocument(connection.call(), queue_.c_str(), jobId, name.c_str(), format,
                                 1) != HTTP_STATUS_CONTINUE) {
      failStep(connection, jobId, "start document");
    }
    for (std::size_t sent = 0; sent < job_.size(); sent += writePiece) {
      const std::size_t size = std::min(writePiece, job_.size() - sent);
      if (cups_->cupsWriteRequestData(connection.call(), job_.data() + sent, size) !=
          HTTP_STATUS_CONTINUE) {
        failStep(connection, jobId, "send document");
      }
    }
    if (cups_->cupsFinishDocument(connection.call(), queue_.c_str()) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
      failStep(connection, jobId, "finish document");
    }
  }

  [[noreturn]] void failStep(const SpoolerConnection& connection, int jobId,
                             const std::string& step) {
    failCall(*cups_, connection, ErrorNumber::deviceIoError,
             "job " + std::to_string(jobId) + ": " + step);
  }

  // A queue that fails its job says so within moments: the backend gives up, or the printer
  // stops. Past the settle time a job still waiting is the spooler's to print; where it waits
  // for a paused queue or a printer out of reach, the user hears of it at the end.
  void watch(SpoolerConnection& connection, Job& job) {
    const std::string number = "job " + std::to_string(job.id);
    const auto deadline = std::chrono::steady_clock::now() + settleTime_;
    for (;;) {
      const ipp_jstate_t state = jobState(*cups_, connection, queue_, job.id);
      switch (state) {
        case IPP_JSTATE_COMPLETED:
          return;
        case IPP_JSTATE_ABORTED:
          job.ended = true;
          throw PrinterFailure(ErrorNumber::deviceIoError, number + " aborted by the spooler");
        case IPP_JSTATE_CANCELED:
          job.ended = true;
          throw PrinterFailure(ErrorNumber::deviceIoError, number + " cancelled");
        case IPP_JSTATE_STOPPED:
          throw PrinterFailure(ErrorNumber::deviceTimeout, number + " stopped: printer not ready");
        default:
          break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        noteWait(connection, number, state);
        return;
      }
      std::this_thread::sleep_for(statePollInterval);
    }
  }

  void noteWait(SpoolerConnection& connection, const std::string& number, ipp_jstate_t state) {
    const QueueState queue = queueState(*cups_, connection, queue_);
    std::string why;
    if (queue.stopped) {
      why = "the queue is paused";
    } else if (state == IPP_JSTATE_HELD) {
      why = "the job is held";
    } else if (queue.unreachable) {
      why = "the printer is not reachable";
    } else {
      return;  // printing, or behind other jobs
    }
    ledger_->notices.push_back(number + " waits: " + why +
                               " (printer-state-reasons: " + queue.reasons + ")");
  }

  std::shared_ptr<const CupsLibrary> cups_;
  std::shared_ptr<SpoolerLedger> ledger_;
  std::string queue_;
  std::optional<Paper> paper_;
  milliseconds settleTime_;
  milliseconds timeout_;
  std::optional<PdfSheet> sheet_;
  Text title_;
  std::string job_;
  bool sent_ = false;
  bool closed_ = false;
};

}  // namespace

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, milliseconds settleTime,
                                             milliseconds timeout)
    : SpoolerPrinterBackend(std::move(queue), SpoolerJobSettings{}, settleTime, timeout) {}

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, SpoolerJobSettings jobSettings,
                                             milliseconds settleTime, milliseconds timeout)
    : queue_(std::move(queue)),
      jobSettings_(std::move(jobSettings)),
      settleTime_(settleTime),
      timeout_(timeout),
      ledger_(std::make_shared<SpoolerLedger>()) {}

SpoolerPrinterBackend::~SpoolerPrinterBackend() = default;

std::unique_ptr<PrinterPort> SpoolerPrinterBackend::open() {
  if (!cups_) cups_ = loadCupsLibrary();
  SpoolerConnection connection(cups_, timeout_,
                               queue_.empty() ? "the default queue" : "queue " + queue_);
  const SpoolerQueue queue = lookUpQueue(*cups_, connection, queue_);
  if (!queue.acceptingJobs) {
    throw PrinterFailure(ErrorNumber::deviceUnavailable,
                         "queue " + queue.name + " is not accepting jobs");
  }
  const bool pdf = jobSettings_.format == QueueFormat::pdf ||
                   (jobSettings_.format == QueueFormat::byQueue && !queue.raw);
  std::optional<PdfSheet> sheet;
  if (pdf) {
    if (!renderer_) renderer_ = PdfRenderer::load();
    sheet.emplace(renderer_, PdfDocumentInfo{jobSettings_.paper.value_or(queue.paper),
                                             {},
                                             jobSettings_.creator,
                                             jobSettings_.longestPage});
  }
  return std::make_unique<SpoolerPort>(cups_, ledger_, queue.name, jobSettings_.paper, settleTime_,
                                       timeout_, std::move(sheet));
}

std::vector<std::string> SpoolerPrinterBackend::finish() {
  std::vector<std::string> lines = std::exchange(ledger_->notices, {});
  for (const SpoolerLedger::Job& job : std::exchange(ledger_->uncancelled, {})) {
    if (!cancelJob(cups_, timeout_, job.queue, job.id)) {
      lines.push_back("job " + std::to_string(job.id) +
                      " could not be cancelled and may still print");
    }
  }
  return lines;
}

}  // namespace kunnat::platform
