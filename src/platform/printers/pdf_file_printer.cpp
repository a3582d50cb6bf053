// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/pdf_file_printer.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/ending_signals.hpp"
#include "platform/printers/parallel_status.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;
using runtime::PrinterPort;
using runtime::Text;

namespace {

constexpr std::string_view pdfMagic = "%PDF-";

[[noreturn]] void refuse(std::string reason) {
  throw PrinterFailure(ErrorNumber::deviceUnavailable, std::move(reason));
}

// A full disk is paper run out, as for any printer file; the rest is the system's word.
[[noreturn]] void failWrite(int error, const std::string& what) {
  const ErrorNumber number = deviceWriteError(error == EDQUOT ? ENOSPC : error, std::nullopt);
  throw PrinterFailure(number, what + ": " + std::strerror(error));
}

// The file the sheet goes to: the one a symbolic link points at, so the link stays a link.
std::string resolvedTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string target = real;
      std::free(real);
      return target;
    }
  }
  return path;
}

std::string folderOf(const std::string& target) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? "." : folder.string();
}

// Nothing, or the mode of the PDF that is to be replaced.
std::optional<mode_t> checkReplaceable(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    refuse(std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) refuse(runtime::fill(runtime::tr("%s is a folder"), {target}));
  if (!S_ISREG(info.st_mode)) {
    refuse(runtime::fill(runtime::tr("%s is not a regular file, so it is not replaced"), {target}));
  }
  const int descriptor = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) refuse(target + ": " + std::strerror(errno));
  char start[pdfMagic.size()] = {};
  const ssize_t got = ::read(descriptor, start, sizeof start);
  ::close(descriptor);
  if (got != static_cast<ssize_t>(pdfMagic.size()) ||
      std::string_view(start, sizeof start) != pdfMagic) {
    refuse(
        runtime::fill(runtime::tr("%s exists and is not a PDF, so it is not replaced"), {target}));
  }
  return info.st_mode & 07777;
}

void checkFolder(const std::string& folder) {
  if (::access(folder.c_str(), W_OK | X_OK) != 0) refuse(folder + ": " + std::strerror(errno));
}

// The signals that end the program are held while the file is written and renamed, so that an
// interrupt comes after the rename or after the temporary file is gone, never between.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    const sigset_t ending = endingSignalSet();
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void writePdf(const std::string& path, const std::string& pdf, const FileWriter& write) {
  const EndingSignalsHeld held;
  const std::string target = resolvedTarget(path);
  const std::optional<mode_t> oldMode = checkReplaceable(target);
  const std::string folder = folderOf(target);
  std::string temporary =
      folder + "/." + std::filesystem::path(target).filename().string() + ".XXXXXX";
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOSPC || errno == EDQUOT) failWrite(errno, folder);
    refuse(folder + ": " + std::strerror(errno));
  }
  const auto fail = [&](const char* step) {
    const int error = errno;
    ::close(descriptor);
    ::unlink(temporary.c_str());
    failWrite(error, temporary + ": " + step);
  };
  if (::fchmod(descriptor, oldMode.value_or(newFileMode())) != 0) fail("mode");
  for (std::size_t done = 0; done < pdf.size();) {
    const ssize_t wrote = write(descriptor, pdf.data() + done, pdf.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      fail("write");
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (::fsync(descriptor) != 0) fail("sync");
  if (::close(descriptor) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    failWrite(error, temporary + ": close");
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    failWrite(error, target);
  }
}

class PdfFilePort final : public PrinterPort {
 public:
  PdfFilePort(std::string path, PdfSheet sheet, FileWriter write)
      : path_(std::move(path)), sheet_(std::move(sheet)), write_(std::move(write)) {}

  void send(std::uint8_t byte) override { sheet_.put(byte); }
  void paperChanged() override { sheet_.paperChanged(); }
  bool paperByHand() const override { return false; }
  void setTitle(const Text& title) override { sheet_.setTitle(title); }

  void close() override {
    if (std::exchange(finished_, true)) return;
    writePdf(path_, sheet_.render(), write_);
  }
  void abandon() override { finished_ = true; }

 private:
  std::string path_;
  PdfSheet sheet_;
  FileWriter write_;
  bool finished_ = false;
};

}  // namespace

PdfFilePrinterBackend::PdfFilePrinterBackend(std::string path, PdfDocumentInfo info,
                                             FileWriter write)
    : path_(std::move(path)), info_(std::move(info)), write_(std::move(write)) {}

std::unique_ptr<PrinterPort> PdfFilePrinterBackend::open() {
  // Else the temporary file would go to the current folder, and only the rename would fail.
  if (path_.empty()) {
    refuse(runtime::fill(runtime::tr("a file name is needed after %s"), {pdfFilePrefix}));
  }
  // Refused here as well as at the end, so that the user hears of it before the sheet prints.
  const std::string target = resolvedTarget(path_);
  checkReplaceable(target);
  checkFolder(folderOf(target));
  if (!renderer_) renderer_ = PdfRenderer::load();
  return std::make_unique<PdfFilePort>(path_, PdfSheet(renderer_, info_), write_);
}

}  // namespace kunnat::platform
