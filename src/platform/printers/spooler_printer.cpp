#include "platform/printers/spooler_printer.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// The one connection to the spooler that every call of a job goes through, so that each call is
// bounded: the connect by the printer timeout, and every call after it by a deadline set as the
// call begins, which libcups asks about whenever a wait goes the timeout without progress.
class SpoolerConnection {
 public:
  // Failure 24 when the spooler does not answer the connect in time, 68 when there is none.
  SpoolerConnection(std::shared_ptr<const CupsLibrary> cups, milliseconds timeout)
      : cups_(std::move(cups)), timeout_(timeout) {
    const CupsLibrary& c = *cups_;
    int cancel = 0;
    http_ = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                           static_cast<int>(timeout.count()), &cancel);
    if (http_ == nullptr) {
      const bool late = errno == ETIMEDOUT;
      throw SpoolerFailure(late ? ErrorNumber::deviceTimeout : ErrorNumber::deviceUnavailable,
                           std::string("connect to ") + c.cupsServer() + ": " +
                               (late ? "no answer in time" : std::strerror(errno)));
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
    throw SpoolerFailure(ErrorNumber::deviceTimeout,
                         step + ": no answer within " +
                             std::to_string(connection.timeout().count()) + " ms");
  }
  throw SpoolerFailure(number, lastReason(cups, step));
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

struct SpoolerQueue {
  std::string name;
  bool acceptingJobs = true;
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
  char uri[1024];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                        "/printers/%s", name.c_str());
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wantedAttributes[] = {"printer-name", "printer-is-accepting-jobs"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                     nullptr, wantedAttributes);
  ipp_t* response = cups.cupsDoRequest(connection.call(), request, "/");
  if (response == nullptr || cups.ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    if (response != nullptr) cups.ippDelete(response);
    failCall(cups, connection, ErrorNumber::deviceUnavailable, "no queue " + name);
  }
  SpoolerQueue queue;
  ipp_attribute_t* attribute = cups.ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
  const char* canonical = attribute ? cups.ippGetString(attribute, 0, nullptr) : nullptr;
  queue.name = canonical ? canonical : name;
  attribute = cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  queue.acceptingJobs = attribute == nullptr || cups.ippGetBoolean(attribute, 0) != 0;
  cups.ippDelete(response);
  return queue;
}

class SpoolerPort final : public PrinterPort {
 public:
  SpoolerPort(std::shared_ptr<const CupsLibrary> cups, std::string queue, milliseconds settleTime,
              milliseconds timeout)
      : cups_(std::move(cups)), queue_(std::move(queue)), settleTime_(settleTime),
        timeout_(timeout) {}

  void send(std::uint8_t byte) override { job_.push_back(static_cast<char>(byte)); }

  void close() override {
    if (closed_) return;
    closed_ = true;
    if (job_.empty()) return;
    SpoolerConnection connection(cups_, timeout_);
    // No banner pages: the queue's default ones would put bytes of the spooler's own round the job.
    cups_option_t* options = nullptr;
    const int optionCount = cups_->cupsAddOption("job-sheets", "none,none", 0, &options);
    const int jobId =
        cups_->cupsCreateJob(connection.call(), queue_.c_str(), jobTitle, optionCount, options);
    cups_->cupsFreeOptions(optionCount, options);
    if (jobId == 0) failCall(*cups_, connection, ErrorNumber::deviceUnavailable, "create job");
    submit(connection, jobId);
    watch(connection, jobId);
  }

 private:
  // The document goes in pieces, each a call of its own, so that a slow but steady spooler is
  // never cut off: the timeout is for a spooler that makes no progress.
  static constexpr std::size_t writePiece = 64 * 1024;

  void submit(SpoolerConnection& connection, int jobId) {
    if (cups_->cupsStartDocument(connection.call(), queue_.c_str(), jobId, jobTitle,
                                 CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
      abandon(connection, jobId, "start document");
    }
    for (std::size_t sent = 0; sent < job_.size(); sent += writePiece) {
      const std::size_t size = std::min(writePiece, job_.size() - sent);
      if (cups_->cupsWriteRequestData(connection.call(), job_.data() + sent, size) !=
          HTTP_STATUS_CONTINUE) {
        abandon(connection, jobId, "send document", true);
      }
    }
    if (cups_->cupsFinishDocument(connection.call(), queue_.c_str()) >
        IPP_STATUS_OK_EVENTS_COMPLETE) {
      abandon(connection, jobId, "finish document");
    }
  }

  // A half-sent job is cancelled so that no stray part of it prints later (a document cut off
  // mid-way is ended first); a spooler that has stopped answering is not asked again, and drops
  // the job when the connection closes.
  [[noreturn]] void abandon(SpoolerConnection& connection, int jobId, const std::string& step,
                            bool endDocument = false) {
    const std::string job = "job " + std::to_string(jobId);
    if (connection.timedOut()) failCall(*cups_, connection, ErrorNumber::deviceIoError, job + ": " + step);
    SpoolerFailure failure(ErrorNumber::deviceIoError, job + ": " + lastReason(*cups_, step));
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
  milliseconds timeout_;
  std::string job_;
  bool closed_ = false;
};

}  // namespace

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, milliseconds settleTime,
                                             milliseconds timeout)
    : queue_(std::move(queue)), settleTime_(settleTime), timeout_(timeout) {}

std::unique_ptr<PrinterPort> SpoolerPrinterBackend::open() {
  if (!cups_) cups_ = loadCupsLibrary();
  SpoolerConnection connection(cups_, timeout_);
  const SpoolerQueue queue = lookUpQueue(*cups_, connection, queue_);
  if (!queue.acceptingJobs) {
    throw SpoolerFailure(ErrorNumber::deviceUnavailable,
                         "queue " + queue.name + " is not accepting jobs");
  }
  return std::make_unique<SpoolerPort>(cups_, queue.name, settleTime_, timeout_);
}

}  // namespace kunnat::terminal
