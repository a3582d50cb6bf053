// SPDX-License-Identifier: GPL-3.0-or-later
// What the spooler printer asks of the print spooler, each request over a connection whose every
// call is bounded by the printer timeout: the queue, a new job, a job's state, the queue's state,
// a cancel. Only the spooler printer uses it; the job's life (its document, the watch, the
// ledger) is spooler_printer's.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/printers/cups_library.hpp"
#include "platform/printers/paper_pages.hpp"
#include "runtime/failure.hpp"

namespace kunnat::platform {

// Where the spooler is: a host or a socket's path, and the port. Empty: where libcups says for
// this thread (CUPS_SERVER, client.conf), which a thread of the program's own would not see.
struct SpoolerAddress {
  std::string host;
  int port = 0;
};

// The one connection to the spooler that every call of a job goes through, so that each call is
// bounded: the connect by the printer timeout, and every call after it by a deadline set as the
// call begins, which libcups asks about whenever a wait goes the timeout without progress.
class SpoolerConnection {
 public:
  // Failure 24 when the spooler does not answer the connect in time, 68 when there is none;
  // `purpose` (a queue, a job) opens the reason.
  SpoolerConnection(std::shared_ptr<const CupsLibrary> cups, std::chrono::milliseconds timeout,
                    const std::string& purpose, const SpoolerAddress& server = {});
  SpoolerConnection(const SpoolerConnection&) = delete;
  SpoolerConnection& operator=(const SpoolerConnection&) = delete;
  ~SpoolerConnection();

  // The connection for the next call, whose deadline starts now.
  http_t* call();
  // After a call that failed: whether it ran out of time.
  bool timedOut() const { return timedOut_; }
  std::chrono::milliseconds timeout() const { return timeout_; }
  // The spooler this connection is to, for another connection to the same one.
  const SpoolerAddress& server() const { return server_; }

 private:
  static int keepWaiting(http_t*, void* self);

  std::shared_ptr<const CupsLibrary> cups_;
  std::chrono::milliseconds timeout_;
  SpoolerAddress server_;
  http_t* http_ = nullptr;
  std::chrono::steady_clock::time_point deadline_{};
  bool timedOut_ = false;
};

// The failure of a call that did not succeed: 24 when it ran out of time, otherwise `number`
// with the spooler's word on it.
[[noreturn]] void failCall(const CupsLibrary& cups, const SpoolerConnection& connection,
                           runtime::ErrorNumber number, const std::string& step);

struct SpoolerQueue {
  std::string name;
  bool acceptingJobs = true;
  bool raw = false;         // no driver: the spooler passes every job on as it is
  Paper paper = Paper::a4;  // Letter when the queue is set up for Letter
};

// The queue, asked of the spooler over the bounded connection; an empty name asks for the
// default queue. Not cupsGetNamedDest: where its first request fails it asks again over a
// connection of its own, with no deadline.
// Failure 68 when there is no such queue (or no default one), 24 when the spooler does not answer.
SpoolerQueue lookUpQueue(const CupsLibrary& cups, SpoolerConnection& connection,
                         const std::string& wanted);

// The new job's number, or 0 when the spooler refuses it. Not cupsCreateJob, which looks the
// queue up once more with cupsGetNamedDest (see lookUpQueue). Without a paper the queue's own is
// used.
int createJob(const CupsLibrary& cups, SpoolerConnection& connection, const std::string& queue,
              const std::string& name, std::optional<Paper> paper);

// What the spooler says of one job.
struct JobStatus {
  bool known = false;  // false: the spooler no longer knows the job
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  // It has been processing (time-at-processing is set): the printer may have received it.
  bool reachedPrinter = false;
  std::string reasons;  // job-state-reasons
  std::string message;  // job-printer-state-message: the printer's last word on the job
};

// Asked by the job's own address, so that a job whose queue was deleted is still found.
// Failure 24 when the spooler does not answer in time, 57 when the answer breaks off.
JobStatus jobStatus(const CupsLibrary& cups, SpoolerConnection& connection, int jobId);

// How a queue stands while a job waits in it.
struct QueueState {
  bool stopped = false;      // paused, by hand or after a fault
  bool unreachable = false;  // the printer does not answer the spooler
  std::string reasons;       // printer-state-reasons, as the spooler gives them
  std::string message;       // printer-state-message
};

// Failure 24 when the spooler does not answer, 57 when it gives no state.
QueueState queueState(const CupsLibrary& cups, SpoolerConnection& connection,
                      const std::string& name);

// Cancels a job over a connection of its own to `server`, within the timeout. True when the
// spooler has cancelled it or is done with it already; false when the cancel could not be sent or
// was refused.
bool cancelJob(const std::shared_ptr<const CupsLibrary>& cups, std::chrono::milliseconds timeout,
               const SpoolerAddress& server, const std::string& queue, int jobId);

}  // namespace kunnat::platform
