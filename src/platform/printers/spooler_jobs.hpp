// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs a spooler printer has handed over, each followed on a thread of its own while the
// program goes on: a job the spooler took is watched until it completes, is cancelled or aborted,
// or the program ends; a job given up on (its send failed) is cancelled, and the cancel checked
// against the job's state. At the end each job is told in one line, truly: a job that may have
// reached the printer is never said to be cancelled. Nothing here waits for a job to print.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/printers/cups_library.hpp"
#include "platform/printers/spooler_requests.hpp"

namespace kunnat::platform {

// How long the end of the run waits for a cancel under way; a watch is only asked to stop.
constexpr std::chrono::milliseconds lastCancelTime = std::chrono::seconds(2);

class SpoolerJobs {
 public:
  // Every call to the spooler has `timeout`, as the sheet's calls have.
  SpoolerJobs(std::shared_ptr<const CupsLibrary> cups, std::chrono::milliseconds timeout);
  SpoolerJobs(const SpoolerJobs&) = delete;
  SpoolerJobs& operator=(const SpoolerJobs&) = delete;
  // Asks every thread to stop and leaves at once: a thread still in a call ends on its own.
  ~SpoolerJobs();

  // The job `jobId` on `queue` of the spooler at `server`, which has taken the whole document.
  void watch(const SpoolerAddress& server, const std::string& queue, int jobId);
  // The job, made but not sent whole, to be cancelled.
  void cancel(const SpoolerAddress& server, const std::string& queue, int jobId);

  // Stops the watches and gives each cancel still under way up to lastCancelTime; then one line a
  // job, in the order they came, for "printer NAME: " to head: "job 41 completed". The jobs are
  // then forgotten, so a second call tells nothing.
  std::vector<std::string> finish();

  struct Board;

 private:
  void start(const SpoolerAddress& server, const std::string& queue, int jobId, bool givenUp);

  std::shared_ptr<const CupsLibrary> cups_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<Board> board_;
};

}  // namespace kunnat::platform
