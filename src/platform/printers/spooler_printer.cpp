// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/spooler_printer.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printers/spooler_jobs.hpp"
#include "platform/printers/spooler_requests.hpp"
#include "runtime/program_name.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::fill;
using runtime::PrinterFailure;
using runtime::PrinterPort;
using runtime::Text;
using runtime::tr;

namespace {

using std::chrono::milliseconds;

// The most bytes a name holds in the spooler's protocol; a longer one fails the whole request.
constexpr std::size_t nameLimit = 255;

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

namespace {

class SpoolerPort final : public PrinterPort {
 public:
  // With a sheet the job is its PDF; without one, the raw bytes.
  SpoolerPort(std::shared_ptr<const CupsLibrary> cups, std::shared_ptr<SpoolerJobs> jobs,
              std::string queue, std::optional<Paper> paper, milliseconds timeout,
              std::optional<PdfSheet> sheet)
      : cups_(std::move(cups)),
        jobs_(std::move(jobs)),
        queue_(std::move(queue)),
        paper_(paper),
        timeout_(timeout),
        sheet_(std::move(sheet)) {}

  void send(std::uint8_t byte) override {
    if (sheet_) {
      sheet_->put(byte);
      sent_ = true;
    } else {
      document_.push_back(static_cast<char>(byte));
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

  // The sheet is done once the spooler has the whole document: from then on the job is watched
  // while the program goes on. A job given up on while it is sent (no answer in time, a refused
  // or broken send) is cancelled meanwhile, so that what the user is told is a fault never
  // prints later; the end of the run tells how each ended.
  void close() override {
    if (closed_) return;
    closed_ = true;
    if (sheet_) {
      if (!sent_) return;
      document_ = sheet_->render();
    }
    if (document_.empty()) return;
    SpoolerConnection connection(cups_, timeout_, fill(tr("queue %s"), {queue_}));
    try {
      print(connection);
    } catch (...) {
      if (madeJob_ != 0) jobs_->cancel(connection.server(), queue_, madeJob_);
      throw;
    }
    jobs_->watch(connection.server(), queue_, madeJob_);
  }

 private:
  // The document goes in pieces, each a call of its own, so that a slow but steady spooler is
  // never cut off: the timeout is for a spooler that makes no progress.
  static constexpr std::size_t writePiece = 64 * 1024;

  void print(SpoolerConnection& connection) {
    const std::string name = jobName(title_);
    const int jobId = createJob(*cups_, connection, queue_, name, paper_);
    if (jobId == 0) {
      failCall(*cups_, connection, ErrorNumber::deviceUnavailable, tr("create job"));
    }
    madeJob_ = jobId;
    submit(connection, jobId, name);
  }

  void submit(SpoolerConnection& connection, int jobId, const std::string& name) {
    const char* format = sheet_ ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    if (cups_->cupsStartDocument(connection.call(), queue_.c_str(), jobId, name.c_str(), format,
                                 1) != HTTP_STATUS_CONTINUE) {
      failStep(connection, jobId, tr("start document"));
    }
    for (std::size_t sent = 0; sent < document_.size(); sent += writePiece) {
      const std::size_t size = std::min(writePiece, document_.size() - sent);
      if (cups_->cupsWriteRequestData(connection.call(), document_.data() + sent, size) !=
          HTTP_STATUS_CONTINUE) {
        failStep(connection, jobId, tr("send document"));
      }
    }
    // A response that never came leaves libcups's last error as the call before it set it.
    if (cups_->cupsFinishDocument(connection.call(), queue_.c_str()) >
            IPP_STATUS_OK_EVENTS_COMPLETE ||
        connection.timedOut()) {
      failStep(connection, jobId, tr("finish document"));
    }
  }

  [[noreturn]] void failStep(const SpoolerConnection& connection, int jobId,
                             const std::string& step) {
    failCall(*cups_, connection, ErrorNumber::deviceIoError,
             fill(tr("job %1$s: %2$s"), {std::to_string(jobId), step}));
  }

  std::shared_ptr<const CupsLibrary> cups_;
  std::shared_ptr<SpoolerJobs> jobs_;
  std::string queue_;
  std::optional<Paper> paper_;
  milliseconds timeout_;
  std::optional<PdfSheet> sheet_;
  Text title_;
  std::string document_;
  int madeJob_ = 0;  // the job the spooler has made, once it has
  bool sent_ = false;
  bool closed_ = false;
};

}  // namespace

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, milliseconds timeout)
    : SpoolerPrinterBackend(std::move(queue), SpoolerJobSettings{}, timeout) {}

SpoolerPrinterBackend::SpoolerPrinterBackend(std::string queue, SpoolerJobSettings jobSettings,
                                             milliseconds timeout)
    : queue_(std::move(queue)), jobSettings_(std::move(jobSettings)), timeout_(timeout) {}

SpoolerPrinterBackend::~SpoolerPrinterBackend() = default;

std::unique_ptr<PrinterPort> SpoolerPrinterBackend::open() {
  if (!cups_) {
    cups_ = loadCupsLibrary();
    jobs_ = std::make_shared<SpoolerJobs>(cups_, timeout_);
  }
  SpoolerConnection connection(
      cups_, timeout_, queue_.empty() ? tr("the default queue") : fill(tr("queue %s"), {queue_}));
  const SpoolerQueue queue = lookUpQueue(*cups_, connection, queue_);
  if (!queue.acceptingJobs) {
    throw PrinterFailure(ErrorNumber::deviceUnavailable,
                         fill(tr("queue %s is not accepting jobs"), {queue.name}));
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
  return std::make_unique<SpoolerPort>(cups_, jobs_, queue.name, jobSettings_.paper, timeout_,
                                       std::move(sheet));
}

std::vector<std::string> SpoolerPrinterBackend::finish() {
  if (!jobs_) return {};
  return jobs_->finish();
}

}  // namespace kunnat::platform
