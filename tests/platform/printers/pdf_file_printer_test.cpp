// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF file printer: only a whole sheet ever reaches FILE, only a PDF is ever replaced, and
// every fault leaves FILE and its folder as they were.
#include "platform/printers/pdf_file_printer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/failure_of.hpp"
#include "support/fakes.hpp"
#include "support/temp_tree.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterBackend;
using runtime::PrinterFailure;

namespace {

namespace fs = std::filesystem;
using support::TempTree;

// Binary mode keeps the bytes as they are, so before and after can be compared exactly.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sorted because a directory iterator gives its entries in no set order. It does not go into
// subfolders.
std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Shared by the tests here, with room on a page for the longest log sheet.
const PdfDocumentInfo info{Paper::a4, {}, "kunnat test", support::longestSheetPage};

// A line and a paper change, then a second line; closed, or abandoned when `finish` is false.
void printTwoPages(PrinterBackend& backend, bool finish = true) {
  // Any step from here on may throw PrinterFailure, which is passed on to the caller.
  const auto port = backend.open();
  port->setTitle("Kes\x84");
  for (const char c : std::string("1\r\n")) port->send(static_cast<std::uint8_t>(c));
  // The paper change, not the number of lines, is what makes the second page.
  port->paperChanged();
  for (const char c : std::string("2\r\n")) port->send(static_cast<std::uint8_t>(c));
  if (finish) {
    port->close();
  } else {
    port->abandon();
  }
}

TEST(PdfFilePrinter, WritesANewFileOrReplacesAPdf) {
  TempTree tree;
  const fs::path pdf = tree.root() / "arkki.pdf";
  PdfFilePrinterBackend backend(pdf.string(), info);
  printTwoPages(backend);
  const std::string first = contents(pdf);
  EXPECT_TRUE(first.starts_with("%PDF-"));
  // The page tree of a PDF states its number of pages as /Count.
  EXPECT_NE(first.find("/Count 2"), std::string::npos) << "two pages";

  // The older sheet says 1.4 and the printer writes 1.5, so the header alone shows that the file
  // was replaced.
  tree.write("arkki.pdf", "%PDF-1.4 an older sheet");
  printTwoPages(backend);
  EXPECT_TRUE(contents(pdf).starts_with("%PDF-1.5"));
  // An exact list of the folder, so a leftover under whatever name would fail the test.
  EXPECT_EQ(filesIn(tree.root()), std::vector<std::string>{"arkki.pdf"}) << "no temporary file";
}

TEST(PdfFilePrinter, AFileThatIsNoPdfIsRefusedAndLeftAsItWas) {
  TempTree tree;
  const std::string log = "010190 1200 OH6AAA    599599144FM   601\r\n\x1a";
  // One file has the wrong content, one is empty, and one stops after three bytes of the "%PD"
  // header. A .pdf ending is not enough to let a file be overwritten.
  for (const std::string name : {"loki.txt", "empty.pdf", "short.pdf"}) {
    const fs::path path = tree.write(name, name == "loki.txt"    ? log
                                           : name == "short.pdf" ? "%PD"
                                                                 : "");
    const std::string before = contents(path);
    PdfFilePrinterBackend backend(path.string(), info);
    std::string reason;
    try {
      backend.open();
      // Records the failure and carries on, so the remaining checks and names still run.
      ADD_FAILURE() << name << " was not refused";
    } catch (const PrinterFailure& failure) {
      EXPECT_EQ(failure.number(), ErrorNumber::deviceUnavailable);
      reason = failure.reason();
    }
    EXPECT_NE(reason.find("is not a PDF"), std::string::npos) << reason;
    // Refusing must happen before the file is truncated or written.
    EXPECT_EQ(contents(path), before) << name;
  }
  // An existing folder under the given name is refused at the open as well.
  PdfFilePrinterBackend folder(tree.root().string(), info);
  EXPECT_EQ(support::failureOf([&] { folder.open(); }), ErrorNumber::deviceUnavailable);
}

// pdf: alone is refused at the open, before a temporary file is made in the current folder.
TEST(PdfFilePrinter, AnEmptyFileNameIsRefusedAndNothingWritten) {
  TempTree tree;
  const fs::path before = fs::current_path();
  // Moves into the empty tree, so a temporary file made beside an empty name would show up in its
  // listing.
  fs::current_path(tree.root());
  PdfFilePrinterBackend backend("", info);
  std::string reason;
  try {
    printTwoPages(backend);
    ADD_FAILURE() << "an empty file name was not refused";
  } catch (const PrinterFailure& failure) {
    EXPECT_EQ(failure.number(), ErrorNumber::deviceUnavailable);
    reason = failure.reason();
  }
  // The current folder is put back before the tree it points into is removed.
  fs::current_path(before);
  EXPECT_EQ(reason, "a file name is needed after pdf:");
  EXPECT_EQ(filesIn(tree.root()), std::vector<std::string>{});
}

TEST(PdfFilePrinter, AFolderThatCannotBeWrittenIsRefused) {
  TempTree tree;
  tree.write("file", "x");
  // One path has no parent folder, the other a plain file in its place; both must fail at the
  // open, before a sheet is printed.
  std::vector<fs::path> paths = {tree.root() / "missing" / "arkki.pdf",
                                 tree.root() / "file" / "arkki.pdf"};
  // The superuser writes into any folder, whatever its mode says.
  if (geteuid() != 0) {
    // Readable and searchable but not writable, so the folder can be looked into while no file can
    // be made in it.
    const fs::path locked = tree.folder("locked");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    paths.push_back(locked / "arkki.pdf");
  }
  for (const fs::path& path : paths) {
    PdfFilePrinterBackend backend(path.string(), info);
    EXPECT_EQ(support::failureOf([&] { backend.open(); }), ErrorNumber::deviceUnavailable) << path;
  }
  if (geteuid() != 0) fs::permissions(tree.root() / "locked", fs::perms::owner_all);
}

TEST(PdfFilePrinter, AFullDiskIsOutOfPaperAndLeavesTheOldPdf) {
  TempTree tree;
  const fs::path pdf = tree.write("arkki.pdf", "%PDF-1.4 an older sheet");
  // The disk fills up after the first kilobyte.
  std::size_t room = 1024;
  // The third argument takes the place of the write call, which lets the test run out of room
  // without a full disk.
  PdfFilePrinterBackend backend(
      pdf.string(), info, [&](int descriptor, const void* data, std::size_t size) -> ssize_t {
        // Refuses as write(2) does, with -1 and errno set, since the error number is worked out
        // from errno.
        if (room == 0) {
          errno = ENOSPC;
          return -1;
        }
        // A write that crosses the limit is cut short, not refused: with 1024 bytes left, a write
        // of 1500 returns 1024, and only the attempt at the other 476 gets ENOSPC. The printer
        // must therefore go on after a short write to learn of the fault.
        const ssize_t wrote = ::write(descriptor, data, std::min(size, room));
        if (wrote > 0) room -= static_cast<std::size_t>(wrote);
        return wrote;
      });
  // Covers the print from open to close, so it does not matter at which step the bytes are written
  // out.
  EXPECT_EQ(support::failureOf([&] { printTwoPages(backend); }), ErrorNumber::outOfPaper);
  // The old sheet survives whole because the new one is not written over it in place.
  EXPECT_EQ(contents(pdf), "%PDF-1.4 an older sheet");
  EXPECT_EQ(filesIn(tree.root()), std::vector<std::string>{"arkki.pdf"});
}

TEST(PdfFilePrinter, ASheetCutShortLeavesNothing) {
  TempTree tree;
  const fs::path pdf = tree.root() / "arkki.pdf";
  PdfFilePrinterBackend backend(pdf.string(), info);
  // The first way to cut a sheet short: abandon() after two pages were already sent.
  printTwoPages(backend, false);
  // A port dropped without a close, as when the program ends in the middle of the sheet.
  backend.open()->send('x');
  // The port above is a temporary destroyed at the end of its statement, so its cleanup is over
  // when the folder is listed.
  EXPECT_TRUE(filesIn(tree.root()).empty());
}

TEST(PdfFilePrinter, ASymbolicLinkStaysALink) {
  TempTree tree;
  const fs::path target = tree.write("real.pdf", "%PDF-1.4");
  const fs::path link = tree.root() / "link.pdf";
  // Renaming a finished sheet onto the link's own name would put a plain file in its place and
  // leave the target old.
  fs::create_symlink(target, link);
  PdfFilePrinterBackend backend(link.string(), info);
  printTwoPages(backend);
  // Both halves matter: the link must remain, and the new sheet must be in the file it points to.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(contents(target).starts_with("%PDF-1.5"));
}

TEST(PdfRenderer, AMissingLibraryIsAPrinterFaultThatNamesIt) {
  // Each pair has one name that cannot exist, so both libraries are tried as the missing one.
  for (const CairoSonames sonames :
       {CairoSonames{"libkunnat-no-cairo.so.2", "libfontconfig.so.1"},
        CairoSonames{"libcairo.so.2", "libkunnat-no-fontconfig.so.1"}}) {
    // Picks the made-up name of the pair by the "kunnat" in it; that is the one the failure must
    // mention.
    const std::string missing = std::string(sonames.cairo).find("kunnat") != std::string::npos
                                    ? sonames.cairo
                                    : sonames.fontconfig;
    try {
      PdfRenderer::load(sonames);
      ADD_FAILURE() << missing << " was found";
    } catch (const PrinterFailure& failure) {
      EXPECT_EQ(failure.number(), ErrorNumber::deviceUnavailable);
      // The reason has to carry the library's file name, so the user can tell which of the two to
      // install.
      EXPECT_NE(failure.reason().find(missing), std::string::npos) << failure.reason();
    }
  }
}

}  // namespace
}  // namespace kunnat::platform
