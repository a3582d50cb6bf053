// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/device_printer.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <utility>

#include "platform/printers/parallel_status.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;
using runtime::PrinterPort;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned parallelPortMajor = 6;
constexpr unsigned usbMajor = 180;
constexpr unsigned usbPrinterMinors = 16;
// The lp driver has no poll of its own and always looks writable; a busy port answers EAGAIN, so
// between two tries it gets this long instead of a spinning loop.
constexpr milliseconds busyPause{10};
// A stalled printer is asked for its status again at least this often, so that paper running out
// during the wait is told as such, not as a timeout.
constexpr milliseconds longestWait{1000};
// A regular file takes the sheet in blocks of this size (and at each new page): one write(2) a
// byte would be some 27,000 system calls for one district's sheet.
constexpr std::size_t fileBlock = 4096;

std::optional<std::uint8_t> printerStatus(int descriptor) {
  int status = 0;
  if (::ioctl(descriptor, LPGETSTATUS, &status) == -1) return std::nullopt;
  return static_cast<std::uint8_t>(status);
}

// The lp driver retries a faulty printer for ever unless told to give up and say why.
void reportFaultsInsteadOfRetrying(int descriptor, milliseconds timeout) {
  ::ioctl(descriptor, LPABORT, 1);
  ::ioctl(descriptor, LPABORTOPEN, 1);
  const auto seconds = timeout.count() / 1000;
  const auto micros = (timeout.count() % 1000) * 1000;
#if defined(LPSETTIMEOUT_NEW)
  long long interval[2] = {seconds, micros};
  ::ioctl(descriptor, LPSETTIMEOUT_NEW, interval);
#elif defined(LPSETTIMEOUT)
  timeval interval{static_cast<time_t>(seconds), static_cast<suseconds_t>(micros)};
  ::ioctl(descriptor, LPSETTIMEOUT, &interval);
#endif
}

// Writing to a pipe whose reader has gone raises SIGPIPE, which ends the process unless someone
// ignored it. The signal is held while the write runs and taken back when this write raised it,
// so that EPIPE alone tells the story.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;
  ~SigpipeHeld() {
    if (!wasPending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec now{};
        while (sigtimedwait(&pipeOnly_, nullptr, &now) == -1 && errno == EINTR) {
        }
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t pipeOnly_;
  sigset_t previous_;
  bool wasPending_ = false;
};

struct WriteResult {
  ssize_t written;
  int error;
};

WriteResult writeByte(int descriptor, std::uint8_t byte) {
  const int savedErrno = errno;
  SigpipeHeld held;
  const ssize_t written = ::write(descriptor, &byte, 1);
  const WriteResult result{written, written < 0 ? errno : 0};
  errno = savedErrno;
  return result;
}

// What the printer's status lines said, in words.
std::string statusReason(ErrorNumber fault) {
  switch (fault) {
    case ErrorNumber::outOfPaper:
      return runtime::tr("the printer reports paper out");
    case ErrorNumber::deviceTimeout:
      return runtime::tr("the printer is off line");
    default:
      return runtime::tr("the printer reports a fault");
  }
}

class DevicePort final : public PrinterPort {
 public:
  DevicePort(int descriptor, milliseconds timeout, std::optional<StatusProbe> probe,
             bool regularFile)
      : descriptor_(descriptor),
        timeout_(timeout),
        probe_(std::move(probe)),
        regularFile_(regularFile) {}
  DevicePort(const DevicePort&) = delete;
  DevicePort& operator=(const DevicePort&) = delete;
  ~DevicePort() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  void send(std::uint8_t byte) override {
    assert(descriptor_ >= 0);
    if (regularFile_) {
      block_.push_back(static_cast<char>(byte));
      if (block_.size() >= fileBlock) writeBlock();
      return;
    }
    // Asked before the first byte and whenever the printer stops taking them: a USB printer
    // answers over the bus, far too slowly to be asked before every byte of a sheet.
    if (!statusAsked_) {
      statusAsked_ = true;
      failOnStatusFault();
    }
    const auto deadline = Clock::now() + timeout_;
    bool pollSaidWritable = false;
    for (;;) {
      const WriteResult result = writeByte(descriptor_, byte);
      if (result.written == 1) return;
      if (result.written < 0 && result.error != EAGAIN && result.error != EWOULDBLOCK &&
          result.error != EINTR) {
        throw PrinterFailure(deviceWriteError(result.error, readStatus()),
                             std::strerror(result.error));
      }
      failOnStatusFault();
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) {
        throw PrinterFailure(ErrorNumber::deviceTimeout,
                             runtime::fill(runtime::tr("the printer took no byte for %s ms"),
                                           {std::to_string(timeout_.count())}));
      }
      if (pollSaidWritable) {
        std::this_thread::sleep_for(std::min<Clock::duration>(busyPause, left));
      }
      pollSaidWritable = waitWritable(deadline);
    }
  }

  void paperChanged() override {
    if (regularFile_) writeBlock();
  }

  // A file's last block is written first; a fault there still closes the file.
  void close() override {
    if (descriptor_ < 0) return;
    try {
      if (regularFile_) writeBlock();
    } catch (...) {
      ::close(std::exchange(descriptor_, -1));
      throw;
    }
    const int descriptor = std::exchange(descriptor_, -1);
    // After close the descriptor is gone even when it fails (Linux), so EINTR is no retry.
    if (::close(descriptor) == -1 && errno != EINTR) {
      const int error = errno;
      throw PrinterFailure(deviceWriteError(error, std::nullopt), std::strerror(error));
    }
  }

 private:
  std::optional<std::uint8_t> readStatus() const {
    return probe_ ? (*probe_)(descriptor_) : std::nullopt;
  }

  // The bytes a file has not yet taken. A write that fails keeps what it wrote and drops the rest
  // of the block, so the sheet ends at the byte that failed, as on a printer.
  void writeBlock() {
    std::size_t done = 0;
    while (done < block_.size()) {
      const ssize_t wrote = ::write(descriptor_, block_.data() + done, block_.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        const int error = wrote == 0 ? EIO : errno;
        block_.clear();
        throw PrinterFailure(deviceWriteError(error, std::nullopt), std::strerror(error));
      }
      done += static_cast<std::size_t>(wrote);
    }
    block_.clear();
  }

  void failOnStatusFault() const {
    if (const auto status = readStatus()) {
      if (const auto fault = parallelStatusFault(*status)) {
        throw PrinterFailure(*fault, statusReason(*fault));
      }
    }
  }

  // True when the device said it can take a byte; false when this wait, of at most longestWait,
  // ran out or a signal cut it short.
  bool waitWritable(Clock::time_point deadline) const {
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds::zero()) return false;
    pollfd entry{descriptor_, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, longestWait).count()));
    if (ready < 0 && errno != EINTR) {
      throw PrinterFailure(ErrorNumber::deviceIoError, std::strerror(errno));
    }
    if (ready <= 0) return false;
    if (entry.revents & POLLNVAL) {
      throw PrinterFailure(ErrorNumber::deviceIoError,
                           runtime::tr("the descriptor is no longer valid"));
    }
    // POLLERR and POLLHUP count as writable too: the next write says what went wrong.
    return true;
  }

  int descriptor_;
  milliseconds timeout_;
  std::optional<StatusProbe> probe_;
  bool regularFile_;
  std::string block_;
  bool statusAsked_ = false;
};

}  // namespace

DevicePrinterBackend::DevicePrinterBackend(std::string path, milliseconds timeout)
    : path_(std::move(path)), timeout_(timeout) {}

DevicePrinterBackend::DevicePrinterBackend(std::string path, milliseconds timeout,
                                           StatusProbe probe)
    : path_(std::move(path)), timeout_(timeout), probe_(std::move(probe)) {}

std::unique_ptr<PrinterPort> DevicePrinterBackend::open() {
  // No O_CREAT: a printer that is not there must not turn into a new file. O_NONBLOCK: a FIFO
  // with no reader answers ENXIO at once instead of waiting for one.
  const int descriptor =
      ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) throw PrinterFailure(ErrorNumber::deviceUnavailable, std::strerror(errno));

  std::optional<StatusProbe> probe = probe_;
  struct stat info {};
  const bool known = ::fstat(descriptor, &info) == 0;
  if (!probe && known && S_ISCHR(info.st_mode)) {
    const unsigned kind = major(info.st_rdev);
    if (kind == parallelPortMajor) {
      reportFaultsInsteadOfRetrying(descriptor, timeout_);
      probe = printerStatus;
    } else if (kind == usbMajor && minor(info.st_rdev) < usbPrinterMinors) {
      probe = printerStatus;
    }
  }
  // A file with a status probe (a test's stand-in port) is written a byte at a time, as a port is.
  const bool regularFile = known && S_ISREG(info.st_mode) && !probe;
  return std::make_unique<DevicePort>(descriptor, timeout_, std::move(probe), regularFile);
}

}  // namespace kunnat::platform
