// SPDX-License-Identifier: GPL-3.0-or-later
// Printed pages as a PDF, through cairo: every line as real text (it can be selected and searched)
// in a monospaced font that fontconfig finds and cairo embeds as a subset, so the file prints
// anywhere. It draws what the pages hold and lays out nothing of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/printers/paper_pages.hpp"

// As cairo.h declares it; the cairo headers stay inside the files that call cairo.
typedef struct _cairo_font_face cairo_font_face_t;

namespace kunnat::platform {

struct CairoLibrary;

// The libraries the PDF is made with, by the names the dynamic loader finds them under.
struct CairoSonames {
  const char* cairo = "libcairo.so.2";
  const char* fontconfig = "libfontconfig.so.1";
};

struct PdfDocumentInfo {
  Paper paper = Paper::a4;
  runtime::Text title;  // code page 437; the document's title
  std::string creator;  // the program and its version
  int longestPage = 0;  // the lines of the sheet's longest page, for paperLayout
};

// The reason of every failure to make a PDF, from what went wrong.
std::string cannotMakePdf(const std::string& why);

// The title as a document or a print job is named by it: its glyphs in UTF-8, without the blanks
// round it; empty for a title of blanks.
std::string documentTitle(const runtime::Text& title);

class PdfRenderer {
 public:
  // Loads cairo and fontconfig and picks the font: PrinterFailure 68 when a library, or a
  // monospaced font with every code page 437 glyph, is missing.
  static std::shared_ptr<const PdfRenderer> load(const CairoSonames& sonames = CairoSonames());

  PdfRenderer(std::shared_ptr<const CairoLibrary> library, cairo_font_face_t* font);
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;
  ~PdfRenderer();

  // The whole document, one PDF page for each page. PrinterFailure 57 "Device I/O error" when
  // cairo fails.
  std::string render(const std::vector<PaperPage>& pages, const PdfDocumentInfo& info) const;

 private:
  std::shared_ptr<const CairoLibrary> library_;
  cairo_font_face_t* font_;
};

// One sheet on its way to a PDF: its bytes, paper changes and title as the printer gets them, the
// PDF when it is done.
class PdfSheet {
 public:
  PdfSheet(std::shared_ptr<const PdfRenderer> renderer, PdfDocumentInfo info)
      : renderer_(std::move(renderer)),
        info_(std::move(info)),
        pages_(paperLayout(info_.paper, info_.longestPage).linesPerPage) {}

  void put(std::uint8_t byte) { pages_.put(byte); }
  void paperChanged() { pages_.paperChanged(); }
  void setTitle(const runtime::Text& title) { info_.title = title; }
  std::string render() const { return renderer_->render(pages_.pages(), info_); }

 private:
  std::shared_ptr<const PdfRenderer> renderer_;
  PdfDocumentInfo info_;
  PaperPages pages_;
};

}  // namespace kunnat::platform
