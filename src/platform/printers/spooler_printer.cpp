// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/spooler_printer.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/printers/cups_library.hpp"
#include "runtime/program_name.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;
using runtime::PrinterPort;
using runtime::Text;

namespace {

using std::chrono::milliseconds;

constexpr milliseconds statePollInterval{100};
// How the spooler names a queue that has no driver and passes every job on as it is.
constexpr std::string_view rawQueueModel = "Local Raw Printer";

// The one connection to the spooler that every call of a job goes through, so that each call is
// bounded: the connect by the printer timeout, and every call after it by a deadline set as the
// call begins, which libcups asks about whenever a wait goes the timeout without progress.
class SpoolerConnection {
 public:
  // Failure 24 when the spooler does not answer the connect in time, 68 when there is none;
  // `purpose` (a queue, a job) opens the reason.
  SpoolerConnection(std::shared_ptr<const CupsLibrary> cups, milliseconds timeout,
                    const std::string& purpose)
      : cups_(std::move(cups)), timeout_(timeout) {
    const CupsLibrary& c = *cups_;
    int cancel = 0;
    http_ = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                           static_cast<int>(timeout.count()), &cancel);
    if (http_ == nullptr) {
      const bool late = errno == ETIMEDOUT;
      throw PrinterFailure(
          late ? ErrorNumber::deviceTimeout : ErrorNumber::deviceUnavailable,
          purpose + ": " + (late ? "no answer in time from the spooler at " : "no spooler at ") +
              c.cupsServer());
    }
    // libcups asks after each wait of this length without progress. A shorter wait would bound
    // the call more closely, but libcups then fails some answers that come later than one wait.
    c.httpSetTimeout(http_, std::chrono::duration<double>(timeout).count(), keepWaiting, this);
  }
  SpoolerConnection(const SpoolerConnection&) = delete;
  SpoolerConnection& operator=(const SpoolerConnection&) = delete;
  ~SpoolerConnection() { cups_->httpClose(http_); }

  // The connection for the next call, whose deadline starts now.
  http_t* call() {
    deadline_ = std::chrono::steady_clock::now() + timeout_;
    timedOut_ = false;
    return http_;
  }
  // After a call that failed: whether it ran out of time.
  bool timedOut() const { return timedOut_; }
  milliseconds timeout() const { return timeout_; }

 private:
  static int keepWaiting(http_t*, void* self) {
    auto& connection = *static_cast<SpoolerConnection*>(self);
    if (std::chrono::steady_clock::now() < connection.deadline_) return 1;
    connection.timedOut_ = true;
    return 0;
  }

  std::shared_ptr<const CupsLibrary> cups_;
  milliseconds timeout_;
  http_t* http_ = nullptr;
  std::chrono::steady_clock::time_point deadline_{};
  bool timedOut_ = false;
};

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

// The failure of a call that did not succeed: 24 when it ran out of time, otherwise `number`
// with the spooler's word on it.
[[noreturn]] void failCall(const CupsLibrary& cups, const SpoolerConnection& connection,
                           ErrorNumber number, const std::string& step) {
  if (connection.timedOut()) {
    throw PrinterFailure(
        ErrorNumber::deviceTimeout,
        step + ": no answer within " + std::to_string(connection.timeout().count()) + " ms");
  }
  throw PrinterFailure(number, lastReason(cups, step));
}

// The state of one job, or IPP_JSTATE_PENDING when the spooler no longer lists it.
ipp_jstate_t jobState(const CupsLibrary& cups, SpoolerConnection& connection,
                      const std::string& queue, int jobId) {
  cups_job_t* jobs = nullptr;
  const int count =
      cups.cupsGetJobs2(connection.call(), &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  if (count < 0 && connection.timedOut()) {
    failCall(cups, connection, ErrorNumber::deviceIoError, "job " + std::to_string(jobId));
  }
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id == jobId) state = jobs[i].state;
  }
  cups.cupsFreeJobs(count, jobs);
  return state;
}

// A request about the queue `name`, as the spooler on this machine names it.
ipp_t* queueRequest(const CupsLibrary& cups, ipp_op_t operation, const std::string& name) {
  char uri[1024];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                        "/printers/%s", name.c_str());
  ipp_t* request = cups.ippNewRequest(operation);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  return request;
}

// The new job's number, or 0 when the spooler refuses it. Not cupsCreateJob, which looks the
// queue up once more with cupsGetNamedDest (see lookUpQueue).
int createJob(const CupsLibrary& cups, SpoolerConnection& connection, const std::string& queue) {
  ipp_t* request = queueRequest(cups, IPP_OP_CREATE_JOB, queue);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups.cupsUser());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                    runtime::programName);
  // No banner pages: the queue's default ones would put bytes of the spooler's own round the job.
  static const char* const noBanners[] = {"none", "none"};
  cups.ippAddStrings(request, IPP_TAG_JOB, IPP_TAG_NAME, "job-sheets", 2, nullptr, noBanners);
  ipp_t* response = cups.cupsDoRequest(connection.call(), request, "/");
  int jobId = 0;
  if (response != nullptr && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    ipp_attribute_t* attribute = cups.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    if (attribute != nullptr) jobId = cups.ippGetInteger(attribute, 0);
  }
  if (response != nullptr) cups.ippDelete(response);
  return jobId;
}

struct SpoolerQueue {
  std::string name;
  bool acceptingJobs = true;
  bool raw = false;         // no driver: the spooler passes every job on as it is
  Paper paper = Paper::a4;  // Letter when the queue is set up for Letter
};

// The queue, asked of the spooler over the bounded connection. Not cupsGetNamedDest: where its
// first request fails it asks again over a connection of its own, with no deadline.
// Failure 68 when there is no such queue (or no default one), 24 when the spooler does not answer.
SpoolerQueue lookUpQueue(const CupsLibrary& cups, SpoolerConnection& connection,
                         const std::string& wanted) {
  std::string name = wanted;
  if (name.empty()) {
    const char* defaultQueue = cups.cupsGetDefault2(connection.call());
    if (defaultQueue == nullptr) {
      failCall(cups, connection, ErrorNumber::deviceUnavailable, "no default queue");
    }
    name = defaultQueue;
  }
  ipp_t* request = queueRequest(cups, IPP_OP_GET_PRINTER_ATTRIBUTES, name);
  static const char* const wantedAttributes[] = {"printer-name", "printer-is-accepting-jobs",
                                                 "printer-make-and-model", "media-default"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     std::size(wantedAttributes), nullptr, wantedAttributes);
  ipp_t* response = cups.cupsDoRequest(connection.call(), request, "/");
  if (response == nullptr || cups.ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // The spooler answered and knows no such queue: said plainly; anything else in its words.
    const bool unknown =
        response != nullptr && cups.ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND;
    if (response != nullptr) cups.ippDelete(response);
    if (unknown) {
      throw PrinterFailure(ErrorNumber::deviceUnavailable,
                           "the queue '" + name + "' does not exist");
    }
    failCall(cups, connection, ErrorNumber::deviceUnavailable, "no queue " + name);
  }
  const auto text = [&](const char* attributeName) -> std::string_view {
    ipp_attribute_t* attribute = cups.ippFindAttribute(response, attributeName, IPP_TAG_ZERO);
    const char* value = attribute ? cups.ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? value : "";
  };
  SpoolerQueue queue;
  queue.name = text("printer-name").empty() ? name : std::string(text("printer-name"));
  queue.raw = text("printer-make-and-model") == rawQueueModel;
  if (text("media-default").find("letter") != std::string_view::npos) queue.paper = Paper::letter;
  ipp_attribute_t* accepting =
      cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  queue.acceptingJobs = accepting == nullptr || cups.ippGetBoolean(accepting, 0) != 0;
  cups.ippDelete(response);
  return queue;
}

class SpoolerPort final : public PrinterPort {
 public:
  // With a sheet the job is its PDF; without one, the raw bytes.
  SpoolerPort(std::shared_ptr<const CupsLibrary> cups, std::string queue, milliseconds settleTime,
              milliseconds timeout, std::optional<PdfSheet> sheet)
      : cups_(std::move(cups)),
        queue_(std::move(queue)),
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
    SpoolerConnection connection(cups_, timeout_, "queue " + queue_);
    const int jobId = createJob(*cups_, connection, queue_);
    if (jobId == 0) failCall(*cups_, connection, ErrorNumber::deviceUnavailable, "create job");
    submit(connection, jobId);
    watch(connection, jobId);
  }

 private:
  // The document goes in pieces, each a call of its own, so that a slow but steady spooler is
  // never cut off: the timeout is for a spooler that makes no progress.
  static constexpr std::size_t writePiece = 64 * 1024;

  void submit(SpoolerConnection& connection, int jobId) {
    const char* format = sheet_ ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    if (cups_->cupsStartDocument(connection.call(), queue_.c_str(), jobId, runtime::programName,
                                 format, 1) != HTTP_STATUS_CONTINUE) {
      cancel(connection, jobId, "start document");
    }
    for (std::size_t sent = 0; sent < job_.size(); sent += writePiece) {
      const std::size_t size = std::min(writePiece, job_.size() - sent);
      if (cups_->cupsWriteRequestData(connection.call(), job_.data() + sent, size) !=
          HTTP_STATUS_CONTINUE) {
        cancel(connection, jobId, "send document", true);
      }
    }
    if (cups_->cupsFinishDocument(connection.call(), queue_.c_str()) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
      cancel(connection, jobId, "finish document");
    }
  }

  // A half-sent job is cancelled so that no stray part of it prints later (a document cut off
  // mid-way is ended first); a spooler that has stopped answering is not asked again, and drops
  // the job when the connection closes.
  [[noreturn]] void cancel(SpoolerConnection& connection, int jobId, const std::string& step,
                           bool endDocument = false) {
    const std::string job = "job " + std::to_string(jobId);
    if (connection.timedOut())
      failCall(*cups_, connection, ErrorNumber::deviceIoError, job + ": " + step);
    PrinterFailure failure(ErrorNumber::deviceIoError, job + ": " + lastReason(*cups_, step));
    if (endDocument) cups_->cupsFinishDocument(connection.call(), queue_.c_str());
    cups_->cupsCancelJob2(connection.call(), queue_.c_str(), jobId, 0);
    throw failure;
  }

  // A queue that fails its job says so within moments: the backend gives up, or the printer
  // stops. Past the settle time a job still waiting is the spooler's to print.
  void watch(SpoolerConnection& connection, int jobId) {
    const auto deadline = std::chrono::steady_clock::now() + settleTime_;
    for (;;) {
      switch (jobState(*cups_, connection, queue_, jobId)) {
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
  milliseconds timeout_;
  std::optional<PdfSheet> sheet_;
  std::string job_;
  bool sent_ = false;
  bool closed_ = false;
};

}  // namespace

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, milliseconds settleTime,
                                             milliseconds timeout)
    : SpoolerPrinterBackend(std::move(queue), SpoolerFormat{}, settleTime, timeout) {}

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, SpoolerFormat format,
                                             milliseconds settleTime, milliseconds timeout)
    : queue_(std::move(queue)),
      format_(std::move(format)),
      settleTime_(settleTime),
      timeout_(timeout) {}

std::unique_ptr<PrinterPort> SpoolerPrinterBackend::open() {
  if (!cups_) cups_ = loadCupsLibrary();
  SpoolerConnection connection(cups_, timeout_,
                               queue_.empty() ? "the default queue" : "queue " + queue_);
  const SpoolerQueue queue = lookUpQueue(*cups_, connection, queue_);
  if (!queue.acceptingJobs) {
    throw PrinterFailure(ErrorNumber::deviceUnavailable,
                         "queue " + queue.name + " is not accepting jobs");
  }
  const bool pdf =
      format_.format == QueueFormat::pdf || (format_.format == QueueFormat::byQueue && !queue.raw);
  std::optional<PdfSheet> sheet;
  if (pdf) {
    if (!renderer_) renderer_ = PdfRenderer::load();
    sheet.emplace(
        renderer_,
        PdfDocumentInfo{
            format_.paper.value_or(queue.paper), {}, format_.creator, format_.longestPage});
  }
  return std::make_unique<SpoolerPort>(cups_, queue.name, settleTime_, timeout_, std::move(sheet));
}

}  // namespace kunnat::platform
