// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/pdf_file_printer.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/files/file_replace.hpp"
#include "platform/printers/parallel_status.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;
using runtime::PrinterPort;
using runtime::Text;

namespace {

// Collects a print job's bytes in a sheet and turns them into one PDF when the port is closed.
// Opening checks the target and its folder and loads the renderer; sending and paper changes touch
// only memory; closing renders, checks the target again and replaces it. An existing file is
// replaced only if it starts with the PDF signature, and an abandoned port writes nothing.
constexpr std::string_view pdfMagic = "%PDF-";

[[noreturn]] void refuse(std::string reason) {
  throw PrinterFailure(ErrorNumber::deviceUnavailable, std::move(reason));
}

// Nothing, or the mode of the PDF that is to be replaced.
std::optional<mode_t> checkReplaceable(const std::string& target) {
  struct stat info {};
  // A missing target is the one stat failure that is acceptable, since the PDF will then be new.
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
  // A file shorter than the signature is refused too: an empty one gives got = 0, not 5.
  if (got != static_cast<ssize_t>(pdfMagic.size()) ||
      std::string_view(start, sizeof start) != pdfMagic) {
    refuse(
        runtime::fill(runtime::tr("%s exists and is not a PDF, so it is not replaced"), {target}));
  }
  // Drops the file type bits and keeps the permissions: 0100644 becomes 0644.
  return info.st_mode & 07777;
}

// Replacing a file adds and renames entries in its folder, which takes both write and search
// permission there.
void checkFolder(const std::string& folder) {
  if (::access(folder.c_str(), W_OK | X_OK) != 0) refuse(folder + ": " + std::strerror(errno));
}

void writePdf(const std::string& path, const std::string& pdf, const FileWriter& write) {
  const std::string target = resolvedTarget(path);
  try {
    // Checked again because the target may have appeared or changed while the sheet was printing.
    const std::optional<mode_t> oldMode = checkReplaceable(target);
    replaceFile(target, pdf, oldMode.value_or(newFileMode()), write);
  } catch (const FileReplaceFailure& failure) {
    // A full disk is paper run out, as for any printer file; the rest is the system's word.
    const int error = failure.error() == EDQUOT ? ENOSPC : failure.error();
    // A failure before anything was created means the target cannot be used, so it is reported as
    // at open; a full disk keeps its own error number either way.
    if (!failure.created() && error != ENOSPC) refuse(failure.what());
    throw PrinterFailure(deviceWriteError(error, std::nullopt), failure.what());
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
    // Set before rendering, so a close that throws is not tried again by a second call, which
    // returns at once.
    if (std::exchange(finished_, true)) return;
    writePdf(path_, sheet_.render(), write_);
  }
  // Makes a later close return without rendering, leaving an existing PDF as it was.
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
  // Loaded after the path checks, so a refused path costs no library loading, and kept for later
  // opens.
  if (!renderer_) renderer_ = PdfRenderer::load();
  return std::make_unique<PdfFilePort>(path_, PdfSheet(renderer_, info_), write_);
}

}  // namespace kunnat::platform
