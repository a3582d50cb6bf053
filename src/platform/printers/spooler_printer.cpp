// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/spooler_printer.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/printers/cups_library.hpp"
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

// An IPP answer of libcups's, deleted with ippDelete however the function that asked is left.
struct IppDelete {
  const CupsLibrary* cups;
  void operator()(ipp_t* message) const { cups->ippDelete(message); }
};
using IppAnswer = std::unique_ptr<ipp_t, IppDelete>;

// cupsDoRequest, which deletes the request itself; the answer may be null.
IppAnswer doRequest(const CupsLibrary& cups, SpoolerConnection& connection, ipp_t* request) {
  return IppAnswer(cups.cupsDoRequest(connection.call(), request, "/"), IppDelete{&cups});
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

// The paper as the spooler names it, in the standard media names.
const char* mediaName(Paper paper) {
  return paper == Paper::letter ? "na_letter_8.5x11in" : "iso_a4_210x297mm";
}

// The new job's number, or 0 when the spooler refuses it. Not cupsCreateJob, which looks the
// queue up once more with cupsGetNamedDest (see lookUpQueue). Without a paper the queue's own is
// used.
int createJob(const CupsLibrary& cups, SpoolerConnection& connection, const std::string& queue,
              const std::string& name, std::optional<Paper> paper) {
  ipp_t* request = queueRequest(cups, IPP_OP_CREATE_JOB, queue);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups.cupsUser());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.c_str());
  if (paper) {
    cups.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, mediaName(*paper));
  }
  // No banner pages: the queue's default ones would put bytes of the spooler's own round the job.
  static const char* const noBanners[] = {"none", "none"};
  cups.ippAddStrings(request, IPP_TAG_JOB, IPP_TAG_NAME, "job-sheets", 2, nullptr, noBanners);
  const IppAnswer response = doRequest(cups, connection, request);
  int jobId = 0;
  if (response != nullptr &&
      cups.ippGetStatusCode(response.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    ipp_attribute_t* attribute = cups.ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    if (attribute != nullptr) jobId = cups.ippGetInteger(attribute, 0);
  }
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
  const IppAnswer response = doRequest(cups, connection, request);
  if (response == nullptr ||
      cups.ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // The spooler answered and knows no such queue: said plainly; anything else in its words.
    const bool unknown =
        response != nullptr && cups.ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND;
    if (unknown) {
      throw PrinterFailure(ErrorNumber::deviceUnavailable,
                           "the queue '" + name + "' does not exist");
    }
    failCall(cups, connection, ErrorNumber::deviceUnavailable, "no queue " + name);
  }
  const auto text = [&](const char* attributeName) -> std::string_view {
    ipp_attribute_t* attribute = cups.ippFindAttribute(response.get(), attributeName, IPP_TAG_ZERO);
    const char* value = attribute ? cups.ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? value : "";
  };
  SpoolerQueue queue;
  queue.name = text("printer-name").empty() ? name : std::string(text("printer-name"));
  queue.raw = text("printer-make-and-model") == rawQueueModel;
  if (text("media-default").find("letter") != std::string_view::npos) queue.paper = Paper::letter;
  ipp_attribute_t* accepting =
      cups.ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  queue.acceptingJobs = accepting == nullptr || cups.ippGetBoolean(accepting, 0) != 0;
  return queue;
}

// How a queue stands while a job waits in it.
struct QueueState {
  bool stopped = false;      // paused, by hand or after a fault
  bool unreachable = false;  // the printer does not answer the spooler
  std::string reasons;       // printer-state-reasons, as the spooler gives them
};

// A printer-state-reason that says the spooler cannot reach the printer, in any severity.
bool isUnreachable(std::string_view reason) {
  for (const std::string_view severity : {"-error", "-warning", "-report"}) {
    if (reason.ends_with(severity)) reason.remove_suffix(severity.size());
  }
  return reason == "connecting-to-device" || reason == "offline" || reason == "shutdown";
}

// Failure 24 when the spooler does not answer, 57 when it gives no state.
QueueState queueState(const CupsLibrary& cups, SpoolerConnection& connection,
                      const std::string& name) {
  ipp_t* request = queueRequest(cups, IPP_OP_GET_PRINTER_ATTRIBUTES, name);
  static const char* const wantedAttributes[] = {"printer-state", "printer-state-reasons"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     std::size(wantedAttributes), nullptr, wantedAttributes);
  const IppAnswer response = doRequest(cups, connection, request);
  if (response == nullptr) {
    failCall(cups, connection, ErrorNumber::deviceIoError, "the state of queue " + name);
  }
  QueueState state;
  if (ipp_attribute_t* attribute =
          cups.ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
    state.stopped = cups.ippGetInteger(attribute, 0) == IPP_PSTATE_STOPPED;
  }
  if (ipp_attribute_t* attribute =
          cups.ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < cups.ippGetCount(attribute); ++i) {
      const char* reason = cups.ippGetString(attribute, i, nullptr);
      if (reason == nullptr) continue;
      if (!state.reasons.empty()) state.reasons += ", ";
      state.reasons += reason;
      state.unreachable = state.unreachable || isUnreachable(reason);
    }
  }
  return state;
}

// Cancels a job over a connection of its own, within the timeout. True when the spooler has
// cancelled it or is done with it already; false when the cancel could not be sent or was refused.
bool cancelJob(const std::shared_ptr<const CupsLibrary>& cups, milliseconds timeout,
               const std::string& queue, int jobId) {
  ipp_status_t status = IPP_STATUS_ERROR_INTERNAL;
  try {
    SpoolerConnection connection(cups, timeout, "job " + std::to_string(jobId));
    cups->cupsCancelJob2(connection.call(), queue.c_str(), jobId, 0);
    status = cups->cupsLastError();
  } catch (const PrinterFailure&) {
    return false;
  }
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_POSSIBLE ||
         status == IPP_STATUS_ERROR_NOT_FOUND;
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
    : SpoolerPrinterBackend(std::move(queue), SpoolerFormat{}, settleTime, timeout) {}

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, SpoolerFormat format,
                                             milliseconds settleTime, milliseconds timeout)
    : queue_(std::move(queue)),
      format_(std::move(format)),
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
  return std::make_unique<SpoolerPort>(cups_, ledger_, queue.name, format_.paper, settleTime_,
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
