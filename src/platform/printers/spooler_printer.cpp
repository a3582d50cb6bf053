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
// How the spooler names a queue that has no driver and passes every job on as it is.
constexpr std::string_view rawQueueModel = "Local Raw Printer";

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

bool isRawQueue(const CupsLibrary& cups, const cups_dest_t& dest) {
  const char* model = cups.cupsGetOption("printer-make-and-model", dest.num_options, dest.options);
  return model != nullptr && model == rawQueueModel;
}

// The queue's default paper: Letter when it is set up for Letter, else A4.
Paper queuePaper(const CupsLibrary& cups, cups_dest_t* dest) {
  Paper paper = Paper::a4;
  if (cups_dinfo_t* info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    cups_size_t size{};
    if (cups.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) != 0 &&
        std::string_view(size.media).find("letter") != std::string_view::npos) {
      paper = Paper::letter;
    }
    cups.cupsFreeDestInfo(info);
  }
  return paper;
}

class SpoolerPort final : public PrinterPort {
 public:
  // With a sheet the job is its PDF; without one, the raw bytes.
  SpoolerPort(std::shared_ptr<const CupsLibrary> cups, std::string queue, milliseconds settleTime,
              std::optional<PdfSheet> sheet)
      : cups_(std::move(cups)),
        queue_(std::move(queue)),
        settleTime_(settleTime),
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
  void setTitle(const Text& title) override {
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

  void close() override {
    if (closed_) return;
    closed_ = true;
    if (sheet_) {
      if (!sent_) return;
      job_ = sheet_->render();
    }
    if (job_.empty()) return;
    // No banner pages: the queue's default ones would put bytes of the spooler's own round the job.
    cups_option_t* options = nullptr;
    const int optionCount = cups_->cupsAddOption("job-sheets", "none,none", 0, &options);
    const int jobId =
        cups_->cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), jobTitle, optionCount, options);
    cups_->cupsFreeOptions(optionCount, options);
    if (jobId == 0)
      throw PrinterFailure(ErrorNumber::deviceUnavailable, lastReason(*cups_, "create job"));
    submit(jobId);
    watch(jobId);
  }

 private:
  void submit(int jobId) {
    const char* format = sheet_ ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    if (cups_->cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), jobId, jobTitle, format, 1) !=
        HTTP_STATUS_CONTINUE) {
      cancel(jobId, lastReason(*cups_, "start document"));
    }
    if (cups_->cupsWriteRequestData(CUPS_HTTP_DEFAULT, job_.data(), job_.size()) !=
        HTTP_STATUS_CONTINUE) {
      std::string reason = lastReason(*cups_, "send document");
      cups_->cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str());
      cancel(jobId, std::move(reason));
    }
    if (cups_->cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
      cancel(jobId, lastReason(*cups_, "finish document"));
    }
  }

  // A half-sent job is cancelled so that no stray part of it prints later.
  [[noreturn]] void cancel(int jobId, std::string reason) {
    cups_->cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), jobId, 0);
    throw PrinterFailure(ErrorNumber::deviceIoError,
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
          throw PrinterFailure(ErrorNumber::deviceIoError,
                               "job " + std::to_string(jobId) + " aborted by the spooler");
        case IPP_JSTATE_CANCELED:
          throw PrinterFailure(ErrorNumber::deviceIoError,
                               "job " + std::to_string(jobId) + " cancelled");
        case IPP_JSTATE_STOPPED:
          throw PrinterFailure(ErrorNumber::deviceTimeout,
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
  std::optional<PdfSheet> sheet_;
  std::string job_;
  bool sent_ = false;
  bool closed_ = false;
};

}  // namespace

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, milliseconds settleTime)
    : SpoolerPrinterBackend(std::move(queue), SpoolerFormat{}, settleTime) {}

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, SpoolerFormat format,
                                             milliseconds settleTime)
    : queue_(std::move(queue)), format_(std::move(format)), settleTime_(settleTime) {}

std::unique_ptr<PrinterPort> SpoolerPrinterBackend::open() {
  if (!cups_) cups_ = loadCupsLibrary();
  const CupsLibrary& cups = *cups_;
  cups_dest_t* dest =
      cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
  if (dest == nullptr) {
    // The spooler answered and knows no such queue: said plainly; anything else in its words.
    if (!queue_.empty() && cups.cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
      throw PrinterFailure(ErrorNumber::deviceUnavailable,
                           "the queue '" + queue_ + "' does not exist");
    }
    throw PrinterFailure(
        ErrorNumber::deviceUnavailable,
        lastReason(cups, queue_.empty() ? "no default queue" : "no queue " + queue_));
  }
  const std::string name = dest->name;
  const char* accepting =
      cups.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool refusesJobs = accepting != nullptr && std::string_view(accepting) == "false";
  const bool pdf = format_.format == QueueFormat::pdf ||
                   (format_.format == QueueFormat::byQueue && !isRawQueue(cups, *dest));
  const Paper paper = !pdf           ? Paper::a4
                      : format_.paper ? *format_.paper
                                      : queuePaper(cups, dest);
  cups.cupsFreeDests(1, dest);
  if (refusesJobs) {
    throw PrinterFailure(ErrorNumber::deviceUnavailable,
                         "queue " + name + " is not accepting jobs");
  }
  std::optional<PdfSheet> sheet;
  if (pdf) {
    if (!renderer_) renderer_ = PdfRenderer::load();
    sheet.emplace(renderer_, PdfDocumentInfo{paper, {}, format_.creator});
  }
  return std::make_unique<SpoolerPort>(cups_, name, settleTime_, std::move(sheet));
}

}  // namespace kunnat::terminal
