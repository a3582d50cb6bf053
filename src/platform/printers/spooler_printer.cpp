#include "platform/printers/spooler_printer.hpp"

#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/printers/cups_library.hpp"

namespace kunnat::terminal {
namespace {

using std::chrono::milliseconds;

constexpr const char* jobTitle = "kunnat";
constexpr milliseconds statePollInterval{100};

// What the spooler said about the last request, with the step that made it.
std::string lastReason(const CupsLibrary& cups, std::string_view step) {
  std::string reason(step);
  reason += ": ";
  reason += cups.ippErrorString(cups.cupsLastError());
  if (const char* text = cups.cupsLastErrorString(); text != nullptr && *text != '\0') {
    reason += " (";
    reason += text;
    reason += ")";
  }
  return reason;
}

// The state of one job, or IPP_JSTATE_PENDING when the spooler no longer lists it.
ipp_jstate_t jobState(const CupsLibrary& cups, const std::string& queue, int jobId) {
  cups_job_t* jobs = nullptr;
  const int count =
      cups.cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id == jobId) state = jobs[i].state;
  }
  cups.cupsFreeJobs(count, jobs);
  return state;
}

class SpoolerPort final : public PrinterPort {
 public:
  SpoolerPort(std::shared_ptr<const CupsLibrary> cups, std::string queue, milliseconds settleTime)
      : cups_(std::move(cups)), queue_(std::move(queue)), settleTime_(settleTime) {}

  void send(std::uint8_t byte) override { job_.push_back(static_cast<char>(byte)); }

  void close() override {
    if (closed_) return;
    closed_ = true;
    if (job_.empty()) return;
    // No banner pages: the queue's default ones would put bytes of the spooler's own round the job.
    cups_option_t* options = nullptr;
    const int optionCount = cups_->cupsAddOption("job-sheets", "none,none", 0, &options);
    const int jobId =
        cups_->cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), jobTitle, optionCount, options);
    cups_->cupsFreeOptions(optionCount, options);
    if (jobId == 0)
      throw SpoolerFailure(ErrorNumber::deviceUnavailable, lastReason(*cups_, "create job"));
    submit(jobId);
    watch(jobId);
  }

 private:
  void submit(int jobId) {
    if (cups_->cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), jobId, jobTitle,
                                 CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
      abandon(jobId, lastReason(*cups_, "start document"));
    }
    if (cups_->cupsWriteRequestData(CUPS_HTTP_DEFAULT, job_.data(), job_.size()) !=
        HTTP_STATUS_CONTINUE) {
      std::string reason = lastReason(*cups_, "send document");
      cups_->cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str());
      abandon(jobId, std::move(reason));
    }
    if (cups_->cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
      abandon(jobId, lastReason(*cups_, "finish document"));
    }
  }

  // A half-sent job is cancelled so that no stray part of it prints later.
  [[noreturn]] void abandon(int jobId, std::string reason) {
    cups_->cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), jobId, 0);
    throw SpoolerFailure(ErrorNumber::deviceIoError,
                         "job " + std::to_string(jobId) + ": " + std::move(reason));
  }

  // A queue that fails its job says so within moments: the backend gives up, or the printer
  // stops. Past the settle time a job still waiting is the spooler's to print.
  void watch(int jobId) {
    const auto deadline = std::chrono::steady_clock::now() + settleTime_;
    for (;;) {
      switch (jobState(*cups_, queue_, jobId)) {
        case IPP_JSTATE_COMPLETED:
          return;
        case IPP_JSTATE_ABORTED:
          throw SpoolerFailure(ErrorNumber::deviceIoError,
                               "job " + std::to_string(jobId) + " aborted by the spooler");
        case IPP_JSTATE_CANCELED:
          throw SpoolerFailure(ErrorNumber::deviceIoError,
                               "job " + std::to_string(jobId) + " cancelled");
        case IPP_JSTATE_STOPPED:
          throw SpoolerFailure(ErrorNumber::deviceTimeout,
                               "job " + std::to_string(jobId) + " stopped: printer not ready");
        default:
          break;
      }
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(statePollInterval);
    }
  }

  std::shared_ptr<const CupsLibrary> cups_;
  std::string queue_;
  milliseconds settleTime_;
  std::string job_;
  bool closed_ = false;
};

}  // namespace

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, milliseconds settleTime)
    : queue_(std::move(queue)), settleTime_(settleTime) {}

std::unique_ptr<PrinterPort> SpoolerPrinterBackend::open() {
  if (!cups_) cups_ = loadCupsLibrary();
  const CupsLibrary& cups = *cups_;
  cups_dest_t* dest =
      cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
  if (dest == nullptr) {
    throw SpoolerFailure(
        ErrorNumber::deviceUnavailable,
        lastReason(cups, queue_.empty() ? "no default queue" : "no queue " + queue_));
  }
  const std::string name = dest->name;
  const char* accepting =
      cups.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool refusesJobs = accepting != nullptr && std::string_view(accepting) == "false";
  cups.cupsFreeDests(1, dest);
  if (refusesJobs) {
    throw SpoolerFailure(ErrorNumber::deviceUnavailable,
                         "queue " + name + " is not accepting jobs");
  }
  return std::make_unique<SpoolerPort>(cups_, name, settleTime_);
}

}  // namespace kunnat::terminal
