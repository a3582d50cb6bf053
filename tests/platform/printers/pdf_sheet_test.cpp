// SPDX-License-Identifier: GPL-3.0-or-later
// A log sheet's bytes through the PDF printer: the pages are where the paper was changed, and the
// text that pdftotext reads back is the sheet's lines, byte by byte as code page 437 glyphs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/printers/pdf_file_printer.hpp"
#include "runtime/text/cp437.hpp"
#include "support/fakes.hpp"
#include "support/temp_tree.hpp"

namespace kunnat::support {
using runtime::Text;
namespace {

namespace fs = std::filesystem;
using platform::Paper;
using Pages = std::vector<std::vector<std::string>>;

// DejaVu Sans Mono at 10 points: 1233/2048 of an em.
constexpr double columnWidth = 12330.0 / 2048;

std::string output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, got);
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

// Lines without trailing blanks, and no empty lines at the head or the foot of a page, which
// pdftotext does not give back.
void tidy(std::vector<std::string>& lines) {
  for (std::string& line : lines) line = withoutTrailingBlanks(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos;) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

// The PDF's text, page by page, every byte in its column.
Pages pdfText(const fs::path& pdf, Paper paper) {
  const int margin =
      platform::leftMarginColumns(platform::paperLayout(paper, longestSheetPage), columnWidth);
  std::vector<std::string> pages =
      split(output("pdftotext -layout -fixed " + std::to_string(columnWidth) + " '" + pdf.string() +
                   "' -"),
            "\f");
  pages.pop_back();  // after the last form feed
  Pages result;
  for (const std::string& page : pages) {
    std::vector<std::string> lines = split(page, "\n");
    for (std::string& line : lines) {
      const std::size_t blanks = std::min(line.find_first_not_of(' '), line.size());
      if (blanks < line.size()) {
        EXPECT_GE(blanks, static_cast<std::size_t>(margin)) << "text left of the margin: " << line;
      }
      line.erase(0, std::min<std::size_t>(blanks, margin));
    }
    tidy(lines);
    result.push_back(std::move(lines));
  }
  return result;
}

// The printer's bytes cut into pages where the paper was changed and into lines at CR LF.
Pages sheetText(const MemoryPrinterBackend& printed) {
  std::vector<std::size_t> starts{0};
  starts.insert(starts.end(), printed.paperChanges.begin(), printed.paperChanges.end());
  starts.push_back(printed.bytes.size());
  Pages result;
  for (std::size_t p = 0; p + 1 < starts.size(); ++p) {
    std::vector<std::string> lines =
        split(printed.bytes.substr(starts[p], starts[p + 1] - starts[p]), "\r\n");
    for (std::string& line : lines) line = runtime::utf8FromCp437(line);
    tidy(lines);
    result.push_back(std::move(lines));
  }
  return result;
}

struct PrintedBoth {
  MemoryPrinterBackend raw;
  fs::path pdf;
};

// Bytes as the log sheet makes them, through the printer's own rules: the page head with the
// title at column 24, then a line for each municipality, 54 to a page, the paper changed between
// pages, and a fresh head after a page filled exactly.
void printSheetLike(runtime::Printer& printer, const Text& title, const std::vector<Text>& names) {
  using runtime::printText;
  using runtime::tabTo;
  const auto head = [&] {
    tabTo(printer, 24);
    printText(printer, title, true);
    printText(printer, "", true);
    printText(printer, "", true);
    printText(printer, "    Date      Time  Call            Snt   Rcd   MHz   Mode  OHC", true);
    printText(printer, "    " + Text(72, '-'), true);
  };
  head();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0 && i % 54 == 0) {
      printer.paperChanged();
      head();
    }
    tabTo(printer, 5);
    printText(printer, "........  ....  ..........      ...   ...   ...   ....", false);
    tabTo(printer, 61);
    printText(printer, std::to_string(600 + i), false);
    tabTo(printer, 65);
    printText(printer, names[i].substr(0, 12), true);
  }
  if (!names.empty() && names.size() % 54 == 0) {
    printer.paperChanged();
    head();
  }
}

void printOn(runtime::PrinterBackend& backend, const Text& title, const std::vector<Text>& names) {
  runtime::Printer printer{backend};
  printer.openPrinter(1);
  printer.setTitle(title);
  printSheetLike(printer, title, names);
  printer.closePrinter(1);
}

std::vector<Text> numbered(int count) {
  std::vector<Text> names;
  for (int i = 1; i <= count; ++i) names.push_back("Kunta " + std::to_string(i));
  return names;
}

// The same sheet to the memory printer and to a PDF file.
void printBoth(PrintedBoth& out, const TempTree& tree, const std::vector<Text>& names,
               const Text& title, Paper paper = Paper::a4) {
  printOn(out.raw, title, names);
  out.pdf = tree.root() / "sheet.pdf";
  platform::PdfFilePrinterBackend backend(out.pdf.string(),
                                          {paper, {}, "kunnat test", longestSheetPage});
  printOn(backend, title, names);
  ASSERT_TRUE(fs::exists(out.pdf));
}

TEST(PdfSheet, OnePageForEachSheetPageWithTheSheetsLines) {
  const struct {
    int municipalities;
    std::size_t pages;
  } counts[] = {{0, 1}, {53, 1}, {54, 2}, {55, 2}, {108, 3}};
  for (const auto& c : counts) {
    TempTree tree;
    PrintedBoth printed;
    printBoth(printed, tree, numbered(c.municipalities), "Kes\x84 1991");
    const Pages expected = sheetText(printed.raw);
    ASSERT_EQ(expected.size(), c.pages) << c.municipalities;
    EXPECT_EQ(pdfText(printed.pdf, Paper::a4), expected) << c.municipalities << " municipalities";
  }
}

// A full district is three pages and stays a small file: one font subset, text not pictures.
TEST(PdfSheet, AFullDistrictOfOneHundredAndTwentyStaysSmall) {
  TempTree tree;
  PrintedBoth printed;
  printBoth(printed, tree, numbered(120), "Kes\x84 1991");
  EXPECT_EQ(pdfText(printed.pdf, Paper::a4).size(), 3u);
  EXPECT_LT(fs::file_size(printed.pdf), 64u * 1024);
}

// Up to the longest page: 54 municipalities under a title of three lines and more.
TEST(PdfSheet, TitlesThatWrapStayOnTheFirstPageOnBothPapers) {
  for (const int length : {0, 56, 57, 58, 80, 160, 161, 240, 255}) {
    for (const Paper paper : {Paper::a4, Paper::letter}) {
      TempTree tree;
      PrintedBoth printed;
      printBoth(printed, tree, numbered(54), Text(length, 'T'), paper);
      const Pages expected = sheetText(printed.raw);
      ASSERT_EQ(expected.size(), 2u);
      EXPECT_EQ(pdfText(printed.pdf, paper), expected) << "title of " << length;
    }
  }
}

TEST(PdfSheet, TheDocumentIsTitledAndTheFontEmbeddedAsASubset) {
  TempTree tree;
  PrintedBoth printed;
  printBoth(printed, tree, numbered(3), "  Kes\x84 1991  ", Paper::letter);
  const std::string info = output("pdfinfo '" + printed.pdf.string() + "'");
  EXPECT_NE(info.find("Title:           Kes\xc3\xa4 1991\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         kunnat test\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(letter)"), std::string::npos) << info;
  const std::string fonts = output("pdffonts '" + printed.pdf.string() + "'");
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(" yes yes yes "), std::string::npos)
      << "embedded, subset, mapped: " << fonts;
}

// Every byte value in the names and in the title: the control bytes print nothing, and every
// other byte comes back as its code page 437 glyph.
TEST(PdfSheet, EveryByteValueInNamesAndTitleRendersAsItsGlyph) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  std::vector<Text> names;
  for (std::size_t from = 0; from < everyByte.size(); from += 12) {
    names.push_back(everyByte.substr(from, 12));
  }
  TempTree tree;
  PrintedBoth printed;
  printBoth(printed, tree, names, everyByte);
  std::string text;
  for (const auto& page : pdfText(printed.pdf, Paper::a4)) {
    for (const std::string& line : page) text += line + "\n";
  }
  for (int b = 0x21; b < 0xFF; ++b) {
    const std::string glyph = runtime::utf8FromCp437(std::string(1, static_cast<char>(b)));
    EXPECT_NE(text.find(glyph), std::string::npos) << "byte " << b;
  }
}

}  // namespace
}  // namespace kunnat::support
