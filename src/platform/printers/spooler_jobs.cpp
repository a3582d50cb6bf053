// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/spooler_jobs.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/printers/spooler_requests.hpp"
#include "runtime/output/printer.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::fill;
using runtime::PrinterFailure;
using runtime::tr;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a job is asked after: a sheet is printed within seconds, and a watch that waits on the
// spooler between asks costs it nothing.
constexpr milliseconds pollInterval{500};
// How long the end of the run waits for a watch that is in the middle of a call.
constexpr milliseconds lastWatchTime{250};

bool isFinal(ipp_jstate_t state) {
  return state == IPP_JSTATE_COMPLETED || state == IPP_JSTATE_CANCELED ||
         state == IPP_JSTATE_ABORTED;
}

}  // namespace

// One job and what is known of it. Every field after the first four is the board's to guard.
struct Job {
  SpoolerAddress server;
  std::string queue;
  int id = 0;
  bool givenUp = false;

  bool ended = false;       // its thread is done
  bool cancelSent = false;  // the spooler took the cancel of a job given up on
  bool everReached = false;
  std::optional<JobStatus> status;  // as last told
  std::optional<QueueState> queueState;
  bool lastAskAnswered = true;
  bool asking = false;  // in a call to the spooler: at the end of the run, one it did not answer
};

struct SpoolerJobs::Board {
  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  Clock::time_point lastCall{};  // once stopping: no call goes on past this
  std::vector<std::shared_ptr<Job>> jobs;
};

namespace {

using Board = SpoolerJobs::Board;

class JobFollower {
 public:
  JobFollower(std::shared_ptr<Board> board, std::shared_ptr<Job> job,
              std::shared_ptr<const CupsLibrary> cups, milliseconds timeout)
      : board_(std::move(board)), job_(std::move(job)), cups_(std::move(cups)), timeout_(timeout) {}

  void operator()() {
    try {
      if (job_->givenUp && !cancel()) return end();
      follow();
    } catch (...) {
      // Nothing of a thread's failure can reach the user but through what it left on the job.
    }
    end();
  }

 private:
  // The time the next call may take; nothing once the end of the run has passed its last call.
  std::optional<milliseconds> callTime() {
    const std::lock_guard lock(board_->mutex);
    if (!board_->stopping) return timeout_;
    const auto left = std::chrono::floor<milliseconds>(board_->lastCall - Clock::now());
    if (left <= milliseconds::zero()) return std::nullopt;
    return std::min(timeout_, left);
  }

  // False when the thread should end: the run is ending, or it ended while this one waited.
  bool pause() {
    std::unique_lock lock(board_->mutex);
    board_->changed.wait_for(lock, pollInterval, [&] { return board_->stopping; });
    return !board_->stopping;
  }

  bool stopping() {
    const std::lock_guard lock(board_->mutex);
    return board_->stopping;
  }

  // Tried until the spooler takes it; at the end of the run once more, within the last call's time.
  bool cancel() {
    for (;;) {
      const std::optional<milliseconds> time = callTime();
      if (!time) return false;
      const bool last = stopping();
      if (cancelJob(cups_, *time, job_->server, job_->queue, job_->id)) {
        const std::lock_guard lock(board_->mutex);
        job_->cancelSent = true;
        return true;
      }
      if (last) return false;
      pause();
    }
  }

  void follow() {
    for (;;) {
      const std::optional<milliseconds> time = callTime();
      if (!time) return;
      std::optional<JobStatus> status;
      std::optional<QueueState> queue;
      setAsking(true);
      try {
        SpoolerConnection connection(cups_, *time, fill(tr("job %s"), {std::to_string(job_->id)}),
                                     job_->server);
        status = jobStatus(*cups_, connection, job_->id);
        if (status->known && !isFinal(status->state)) {
          queue = queueState(*cups_, connection, job_->queue);
        }
      } catch (const PrinterFailure&) {
      }
      bool done = false;
      {
        const std::lock_guard lock(board_->mutex);
        job_->asking = false;
        job_->lastAskAnswered = status.has_value();
        if (status) {
          job_->everReached = job_->everReached || status->reachedPrinter;
          job_->status = status;
          if (queue) job_->queueState = queue;
          done = !status->known || isFinal(status->state);
        }
        // A job given up on is asked once after its cancel at the end, to tell how it ended.
        done = done || (job_->givenUp && board_->stopping);
      }
      if (done || !pause()) {
        if (!done && job_->givenUp) continue;
        return;
      }
    }
  }

  void setAsking(bool asking) {
    const std::lock_guard lock(board_->mutex);
    job_->asking = asking;
  }

  void end() {
    {
      const std::lock_guard lock(board_->mutex);
      job_->ended = true;
    }
    board_->changed.notify_all();
  }

  std::shared_ptr<Board> board_;
  std::shared_ptr<Job> job_;
  std::shared_ptr<const CupsLibrary> cups_;
  milliseconds timeout_;
};

std::string number(const Job& job) { return std::to_string(job.id); }

std::string stoppedWhilePrinting(const Job& job) {
  return fill(tr("job %s was stopped while printing and may have printed, in part or whole"),
              {number(job)});
}

// Why a job that has not ended waits, from the spooler's last word on it and its queue.
std::string whyItWaits(const Job& job) {
  if (!job.status || !job.lastAskAnswered || job.asking) {
    return tr("the spooler gave no answer when last asked");
  }
  const QueueState queue = job.queueState.value_or(QueueState{});
  const bool reasonsSayNothing = queue.reasons.empty() || queue.reasons == "none";
  if (queue.stopped) {
    return fill(tr("the queue is paused (printer-state-reasons: %s)"), {queue.reasons});
  }
  if (job.status->state == IPP_JSTATE_HELD) return tr("the job is held");
  if (queue.unreachable) {
    return fill(tr("the printer is not reachable (printer-state-reasons: %s)"), {queue.reasons});
  }
  if (reasonsSayNothing && !queue.message.empty()) {
    return fill(tr("the printer has not taken it (printer-state-message: %s)"), {queue.message});
  }
  if (job.status->state == IPP_JSTATE_STOPPED) {
    return fill(tr("printing has stopped (printer-state-reasons: %s)"), {queue.reasons});
  }
  if (job.status->state == IPP_JSTATE_PROCESSING) return tr("it is printing");
  return tr("it is behind other jobs");
}

std::string waiting(const Job& job) {
  return fill(tr("job %1$s waits: %2$s; lpstat -o %3$s shows it, cancel %3$s-%1$s cancels it"),
              {number(job), whyItWaits(job), job.queue});
}

std::string ended(const Job& job) {
  switch (job.status->state) {
    case IPP_JSTATE_COMPLETED:
      return fill(tr("job %s completed"), {number(job)});
    case IPP_JSTATE_ABORTED: {
      const std::string& why =
          !job.status->message.empty() ? job.status->message : job.status->reasons;
      return fill(tr("job %1$s was aborted by the spooler: %2$s"), {number(job), why});
    }
    default:
      if (job.everReached) return stoppedWhilePrinting(job);
      return fill(tr("job %s was cancelled before it reached the printer"), {number(job)});
  }
}

// One line of what is known of the job by now.
std::string toldOf(const Job& job) {
  if (job.givenUp) {
    if (!job.cancelSent) {
      return fill(tr("job %s could not be cancelled and may still print"), {number(job)});
    }
    // Cancelled is told only when the job's state says so and it never reached the printer.
    if (!job.status || !job.status->known || !isFinal(job.status->state)) {
      return stoppedWhilePrinting(job);
    }
    return ended(job);
  }
  if (job.status && !job.status->known) {
    if (job.everReached) return stoppedWhilePrinting(job);
    return fill(tr("job %s is no longer known to the spooler"), {number(job)});
  }
  if (job.status && isFinal(job.status->state)) return ended(job);
  return waiting(job);
}

}  // namespace

SpoolerJobs::SpoolerJobs(std::shared_ptr<const CupsLibrary> cups, milliseconds timeout)
    : cups_(std::move(cups)), timeout_(timeout), board_(std::make_shared<Board>()) {}

SpoolerJobs::~SpoolerJobs() {
  {
    const std::lock_guard lock(board_->mutex);
    board_->stopping = true;
    board_->lastCall = Clock::now();
  }
  board_->changed.notify_all();
}

void SpoolerJobs::watch(const SpoolerAddress& server, const std::string& queue, int jobId) {
  start(server, queue, jobId, false);
}

void SpoolerJobs::cancel(const SpoolerAddress& server, const std::string& queue, int jobId) {
  start(server, queue, jobId, true);
}

void SpoolerJobs::start(const SpoolerAddress& server, const std::string& queue, int jobId,
                        bool givenUp) {
  auto job = std::make_shared<Job>();
  job->server = server;
  job->queue = queue;
  job->id = jobId;
  job->givenUp = givenUp;
  {
    const std::lock_guard lock(board_->mutex);
    board_->jobs.push_back(job);
  }
  try {
    // Detached: the end of the run waits for it only so long, and a thread held up in a call to
    // a spooler that froze must not hold the exit. It keeps what it uses alive itself.
    std::thread(JobFollower(board_, job, cups_, timeout_)).detach();
  } catch (const std::system_error&) {
    const std::lock_guard lock(board_->mutex);
    job->ended = true;
    job->lastAskAnswered = false;
  }
}

std::vector<std::string> SpoolerJobs::finish() {
  std::unique_lock lock(board_->mutex);
  const auto now = Clock::now();
  board_->stopping = true;
  board_->lastCall = now + lastCancelTime;
  board_->changed.notify_all();
  const auto settled = [&](bool watchesToo) {
    for (const auto& job : board_->jobs) {
      if (!job->ended && (job->givenUp || watchesToo)) return false;
    }
    return true;
  };
  board_->changed.wait_until(lock, now + lastWatchTime, [&] { return settled(true); });
  board_->changed.wait_until(lock, board_->lastCall, [&] { return settled(false); });
  std::vector<std::string> lines;
  for (const auto& job : board_->jobs) lines.push_back(toldOf(*job));
  lock.unlock();
  // A thread still in a call ends with the old board; a later sheet, in a test that goes on after
  // the end of a run, is followed on a new one.
  board_ = std::make_shared<Board>();
  return lines;
}

}  // namespace kunnat::platform
