// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/spooler_requests.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/output/printer.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::fill;
using runtime::PrinterFailure;
using runtime::tr;

namespace {

using std::chrono::milliseconds;

// How the spooler names a queue that has no driver and passes every job on as it is.
constexpr std::string_view rawQueueModel = "Local Raw Printer";

// What the spooler said about the last request, with the step that made it.
std::string lastReason(const CupsLibrary& cups, std::string_view step) {
  // Builds "step: status (detail)", as in "create job: client-error-not-found (...)"; the brackets
  // are left out when libcups has no text of its own. The last error belongs to the calling thread
  // and the next request replaces it, so this has to run before any other.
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

// An IPP answer of libcups's, deleted with ippDelete however the function that asked is left.
struct IppDelete {
  // Borrowed, not owned: the library must outlive the answer. The functions here hold their
  // answers as locals, so the caller's reference covers that.
  const CupsLibrary* cups;
  void operator()(ipp_t* message) const { cups->ippDelete(message); }
};
using IppAnswer = std::unique_ptr<ipp_t, IppDelete>;

// cupsDoRequest, which deletes the request itself; the answer may be null.
IppAnswer doRequest(const CupsLibrary& cups, SpoolerConnection& connection, ipp_t* request) {
  // Taking the connection through call() here gives each request a fresh deadline. The request is
  // used up whether or not an answer comes, so callers must not touch it afterwards.
  return IppAnswer(cups.cupsDoRequest(connection.call(), request, "/"), IppDelete{&cups});
}

// A request about the queue `name`, as the spooler on this machine names it.
ipp_t* queueRequest(const CupsLibrary& cups, ipp_op_t operation, const std::string& name) {
  char uri[1024];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                        "/printers/%s", name.c_str());
  ipp_t* request = cups.ippNewRequest(operation);
  // IPP wants the target right after the charset and language that ippNewRequest puts in, so it is
  // added before anything a caller appends.
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  return request;
}

// The paper as the spooler names it, in the standard media names.
const char* mediaName(Paper paper) {
  return paper == Paper::letter ? "na_letter_8.5x11in" : "iso_a4_210x297mm";
}

// A printer-state-reason that says the spooler cannot reach the printer, in any severity.
bool isUnreachable(std::string_view reason) {
  // Cuts the severity off the view, leaving the caller's string as it was: "offline-report" is
  // compared as "offline", and a bare "offline" passes through unchanged.
  for (const std::string_view severity : {"-error", "-warning", "-report"}) {
    if (reason.ends_with(severity)) reason.remove_suffix(severity.size());
  }
  return reason == "connecting-to-device" || reason == "offline" || reason == "shutdown";
}

// An attribute's keywords, one after another: "paused, media-empty-warning".
std::string joinedKeywords(const CupsLibrary& cups, ipp_t* response, const char* name) {
  // Stays empty when the answer lacks the attribute or holds it as something other than keywords.
  // The separator goes in only once there is text, so a skipped null leaves no stray comma.
  std::string joined;
  if (ipp_attribute_t* attribute = cups.ippFindAttribute(response, name, IPP_TAG_KEYWORD)) {
    for (int i = 0; i < cups.ippGetCount(attribute); ++i) {
      const char* keyword = cups.ippGetString(attribute, i, nullptr);
      if (keyword == nullptr) continue;
      if (!joined.empty()) joined += ", ";
      joined += keyword;
    }
  }
  return joined;
}

}  // namespace

SpoolerConnection::SpoolerConnection(std::shared_ptr<const CupsLibrary> cups, milliseconds timeout,
                                     const std::string& purpose, const SpoolerAddress& server)
    : cups_(std::move(cups)), timeout_(timeout), server_(server) {
  const CupsLibrary& c = *cups_;
  // Settled once, here, in the thread that makes the connection: libcups keeps these settings per
  // thread, and server() then hands a concrete address to connections made elsewhere. A port given
  // without a host is replaced too.
  if (server_.host.empty()) server_ = {c.cupsServer(), c.ippPort()};
  // httpConnect2 watches this flag for a wish to give up; it stays 0, so only the timeout cuts the
  // connect short.
  int cancel = 0;
  http_ = c.httpConnect2(server_.host.c_str(), server_.port, nullptr, AF_UNSPEC, c.cupsEncryption(),
                         1, static_cast<int>(timeout.count()), &cancel);
  if (http_ == nullptr) {
    // Read before anything else is called, since building the message could overwrite errno. The
    // throw leaves the constructor, so the destructor does not run and httpClose is not given the
    // null connection.
    const bool late = errno == ETIMEDOUT;
    throw PrinterFailure(late ? ErrorNumber::deviceTimeout : ErrorNumber::deviceUnavailable,
                         fill(late ? tr("%1$s: no answer in time from the spooler at %2$s")
                                   : tr("%1$s: no spooler at %2$s"),
                              {purpose, server_.host}));
  }
  // libcups asks after each wait of this length without progress. A shorter wait would bound
  // the call more closely, but libcups then fails some answers that come later than one wait.
  c.httpSetTimeout(http_, std::chrono::duration<double>(timeout).count(), keepWaiting, this);
}

// The body runs before the members are destroyed, so the library is still held while the
// connection closes.
SpoolerConnection::~SpoolerConnection() { cups_->httpClose(http_); }

// To be called anew for each libcups call, not kept in a variable: a kept pointer would run the
// next call against the old deadline, and timedOut() could still speak of an earlier one.
http_t* SpoolerConnection::call() {
  deadline_ = std::chrono::steady_clock::now() + timeout_;
  timedOut_ = false;
  return http_;
}

int SpoolerConnection::keepWaiting(http_t*, void* self) {
  // The object's own address was registered with libcups, which is why a connection can be neither
  // copied nor moved. With a timeout of 10 s, a question 4 s into the call gets another wait (4 +
  // 5 < 10), while one at 5 s or later ends it.
  auto& connection = *static_cast<SpoolerConnection*>(self);
  // Asked after a whole timeout without progress, so a little before the deadline (a wait may
  // end early by a tick) is no time for another wait of that length.
  if (std::chrono::steady_clock::now() + connection.timeout_ / 2 < connection.deadline_) return 1;
  // libcups itself only reports a failed call; this flag is what lets failCall tell a timeout from
  // a refusal.
  connection.timedOut_ = true;
  return 0;
}

[[noreturn]] void failCall(const CupsLibrary& cups, const SpoolerConnection& connection,
                           ErrorNumber number, const std::string& step) {
  // A timeout wins over the caller's number and over libcups's last error, which may date from an
  // earlier call when no answer came.
  if (connection.timedOut()) {
    throw PrinterFailure(ErrorNumber::deviceTimeout,
                         fill(tr("%1$s: no answer within %2$s ms"),
                              {step, std::to_string(connection.timeout().count())}));
  }
  throw PrinterFailure(number, lastReason(cups, step));
}

SpoolerQueue lookUpQueue(const CupsLibrary& cups, SpoolerConnection& connection,
                         const std::string& wanted) {
  std::string name = wanted;
  if (name.empty()) {
    // With no queue named, two requests are made, each with its own deadline, so the look-up may
    // take longer than one timeout.
    const char* defaultQueue = cups.cupsGetDefault2(connection.call());
    if (defaultQueue == nullptr) {
      failCall(cups, connection, ErrorNumber::deviceUnavailable, tr("no default queue"));
    }
    name = defaultQueue;
  }
  ipp_t* request = queueRequest(cups, IPP_OP_GET_PRINTER_ATTRIBUTES, name);
  // The spooler is asked for these attributes alone. One read further down but not listed here
  // would look absent and leave its field at the default.
  static const char* const wantedAttributes[] = {"printer-name", "printer-is-accepting-jobs",
                                                 "printer-make-and-model", "media-default"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     std::size(wantedAttributes), nullptr, wantedAttributes);
  const IppAnswer response = doRequest(cups, connection, request);
  // The success codes of IPP end at IPP_STATUS_OK_EVENTS_COMPLETE; whatever is above it is an
  // error. The null test comes first because a broken or late call gives no answer to read.
  if (response == nullptr ||
      cups.ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // The spooler answered and knows no such queue: said plainly; anything else in its words.
    const bool unknown =
        response != nullptr && cups.ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND;
    if (unknown) {
      throw PrinterFailure(ErrorNumber::deviceUnavailable,
                           fill(tr("the queue '%s' does not exist"), {name}));
    }
    failCall(cups, connection, ErrorNumber::deviceUnavailable, fill(tr("no queue %s"), {name}));
  }
  // The first value of an attribute of whatever type, or an empty view. The view points into the
  // answer and is good only while `response` lives, so what outlasts this function is copied.
  const auto text = [&](const char* attributeName) -> std::string_view {
    ipp_attribute_t* attribute = cups.ippFindAttribute(response.get(), attributeName, IPP_TAG_ZERO);
    const char* value = attribute ? cups.ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? value : "";
  };
  SpoolerQueue queue;
  queue.name = text("printer-name").empty() ? name : std::string(text("printer-name"));
  // A queue that reports no model is not raw, so under QueueFormat::byQueue it gets the PDF.
  queue.raw = text("printer-make-and-model") == rawQueueModel;
  // "na_letter_8.5x11in" matches and "iso_a4_210x297mm" does not; no match or no default at all
  // keeps A4.
  if (text("media-default").find("letter") != std::string_view::npos) queue.paper = Paper::letter;
  ipp_attribute_t* accepting =
      cups.ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  // An answer without the attribute counts as accepting; a refusal then shows when the job is
  // created.
  queue.acceptingJobs = accepting == nullptr || cups.ippGetBoolean(accepting, 0) != 0;
  return queue;
}

int createJob(const CupsLibrary& cups, SpoolerConnection& connection, const std::string& queue,
              const std::string& name, std::optional<Paper> paper) {
  ipp_t* request = queueRequest(cups, IPP_OP_CREATE_JOB, queue);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups.cupsUser());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.c_str());
  // Job attributes start here. IPP puts them after the operation group, so a new operation
  // attribute belongs above this point.
  if (paper) {
    cups.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, mediaName(*paper));
  }
  // No banner pages: the queue's default ones would put bytes of the spooler's own round the job.
  static const char* const noBanners[] = {"none", "none"};
  // Two values: the sheet before the document and the one after it.
  cups.ippAddStrings(request, IPP_TAG_JOB, IPP_TAG_NAME, "job-sheets", 2, nullptr, noBanners);
  const IppAnswer response = doRequest(cups, connection, request);
  // Stays 0 for no answer, a refusal or an answer without a number. The caller then reports
  // through failCall, which reads this request's timeout and last error, so no other call may come
  // between.
  int jobId = 0;
  if (response != nullptr &&
      cups.ippGetStatusCode(response.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    ipp_attribute_t* attribute = cups.ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    if (attribute != nullptr) jobId = cups.ippGetInteger(attribute, 0);
  }
  return jobId;
}

JobStatus jobStatus(const CupsLibrary& cups, SpoolerConnection& connection, int jobId) {
  char uri[1024];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                        "/jobs/%d", jobId);
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups.cupsUser());
  static const char* const wantedAttributes[] = {"job-state", "job-state-reasons",
                                                 "time-at-processing", "job-printer-state-message"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     std::size(wantedAttributes), nullptr, wantedAttributes);
  const IppAnswer response = doRequest(cups, connection, request);
  if (response == nullptr) {
    failCall(cups, connection, ErrorNumber::deviceIoError,
             fill(tr("job %s"), {std::to_string(jobId)}));
  }
  JobStatus status;
  // An error answer is not thrown: it returns with `known` false and the other fields at their
  // defaults. Only a missing answer is a failure.
  if (cups.ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) return status;
  status.known = true;
  if (ipp_attribute_t* state = cups.ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM)) {
    status.state = static_cast<ipp_jstate_t>(cups.ippGetInteger(state, 0));
  }
  // No value until the job starts processing; an integer from then on.
  if (ipp_attribute_t* started =
          cups.ippFindAttribute(response.get(), "time-at-processing", IPP_TAG_INTEGER)) {
    // Before processing, the attribute carries a "no value" tag instead of an integer, so the
    // look-up by type finds nothing and the flag stays false.
    status.reachedPrinter = cups.ippGetInteger(started, 0) > 0;
  }
  // The state can prove it as well. Cancelled and aborted are left out because a job can end so
  // without having been processed; for those the time above decides.
  status.reachedPrinter = status.reachedPrinter || status.state == IPP_JSTATE_PROCESSING ||
                          status.state == IPP_JSTATE_STOPPED ||
                          status.state == IPP_JSTATE_COMPLETED;
  status.reasons = joinedKeywords(cups, response.get(), "job-state-reasons");
  if (ipp_attribute_t* message =
          cups.ippFindAttribute(response.get(), "job-printer-state-message", IPP_TAG_ZERO)) {
    if (const char* text = cups.ippGetString(message, 0, nullptr)) status.message = text;
  }
  return status;
}

QueueState queueState(const CupsLibrary& cups, SpoolerConnection& connection,
                      const std::string& name) {
  ipp_t* request = queueRequest(cups, IPP_OP_GET_PRINTER_ATTRIBUTES, name);
  static const char* const wantedAttributes[] = {"printer-state", "printer-state-reasons",
                                                 "printer-state-message"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     std::size(wantedAttributes), nullptr, wantedAttributes);
  const IppAnswer response = doRequest(cups, connection, request);
  if (response == nullptr) {
    failCall(cups, connection, ErrorNumber::deviceIoError,
             fill(tr("the state of queue %s"), {name}));
  }
  QueueState state;
  if (ipp_attribute_t* attribute =
          cups.ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
    state.stopped = cups.ippGetInteger(attribute, 0) == IPP_PSTATE_STOPPED;
  }
  if (ipp_attribute_t* attribute =
          cups.ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
    // Walks the keywords itself to test each one while joining them: "media-empty-warning,
    // offline-report" is kept whole and sets `unreachable`, which no later reason can clear.
    for (int i = 0; i < cups.ippGetCount(attribute); ++i) {
      const char* reason = cups.ippGetString(attribute, i, nullptr);
      if (reason == nullptr) continue;
      if (!state.reasons.empty()) state.reasons += ", ";
      state.reasons += reason;
      state.unreachable = state.unreachable || isUnreachable(reason);
    }
  }
  if (ipp_attribute_t* message =
          cups.ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_ZERO)) {
    if (const char* text = cups.ippGetString(message, 0, nullptr)) state.message = text;
  }
  return state;
}

bool cancelJob(const std::shared_ptr<const CupsLibrary>& cups, milliseconds timeout,
               const SpoolerAddress& server, const std::string& queue, int jobId) {
  ipp_status_t status = IPP_STATUS_ERROR_INTERNAL;
  try {
    // A new connection, since the job's own may be stuck halfway through a document. Connecting
    // and cancelling are each bounded by the timeout.
    SpoolerConnection connection(cups, timeout, fill(tr("job %s"), {std::to_string(jobId)}),
                                 server);
    // The final 0 cancels without purging, so the spooler may keep the job in its history. The
    // outcome is taken from the last error, read straight after the call.
    cups->cupsCancelJob2(connection.call(), queue.c_str(), jobId, 0);
    status = cups->cupsLastError();
  } catch (const PrinterFailure&) {
    // A spooler that cannot be reached is an answer here, not a failure: callers cancel while
    // another fault is on its way to the user, and a throw would take its place.
    return false;
  }
  // "Not possible" is the spooler's reply for a job already ended, and "not found" for one it has
  // dropped; neither leaves anything to cancel.
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_POSSIBLE ||
         status == IPP_STATUS_ERROR_NOT_FOUND;
}

}  // namespace kunnat::platform
