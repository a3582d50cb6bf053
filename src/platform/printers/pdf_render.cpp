// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/pdf_render.hpp"

#include <string_view>

#include "platform/printers/cairo_library.hpp"
#include "runtime/output/printer.hpp"
#include "runtime/text/cp437.hpp"
#include "runtime/text/messages.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::platform {

using runtime::cp437Glyph;
using runtime::ErrorNumber;
using runtime::PrinterFailure;
using runtime::utf8FromCp437;

namespace {

// DejaVu Sans Mono (fonts-dejavu-core) has every glyph of code page 437; fontconfig may offer
// another monospaced font that has them all too.
constexpr const char* fontPattern = "DejaVu Sans Mono:spacing=mono";

[[noreturn]] void noFont() {
  throw PrinterFailure(
      ErrorNumber::deviceUnavailable,
      cannotMakePdf(runtime::tr(
          "no monospaced font with every code page 437 glyph (fonts-dejavu-core has one)")));
}

// A font passes when fontconfig marks it monospaced and its character set holds the glyphs of
// bytes 0x20 to 0xFF. render() relies on the equal widths: it measures one digit and places text
// and overstrikes by that advance.
bool coversCodePage437(const CairoLibrary& l, FcPattern* font) {
  int spacing = 0;
  FcCharSet* characters = nullptr;
  if (l.FcPatternGetInteger(font, FC_SPACING, 0, &spacing) != FcResultMatch || spacing != FC_MONO ||
      l.FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) {
    return false;
  }
  // The control bytes print nothing; every other byte has a glyph.
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop would
    // not end.
    if (!l.FcCharSetHasChar(characters, cp437Glyph(static_cast<std::uint8_t>(byte)))) return false;
  }
  return true;
}

// Cairo hands over the PDF in pieces through this callback; `closure` is the string in render(),
// and each piece is copied onto its end.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string cannotMakePdf(const std::string& why) {
  return runtime::fill(runtime::tr("cannot make a PDF: %s"), {why});
}

std::string documentTitle(const runtime::Text& title) {
  return utf8FromCp437(runtime::trimBlanks(title));
}

std::shared_ptr<const PdfRenderer> PdfRenderer::load(const CairoSonames& sonames) {
  std::shared_ptr<const CairoLibrary> library = loadCairoLibrary(sonames, cannotMakePdf);
  const CairoLibrary& l = *library;
  cairo_font_face_t* face =
      matchedFontFace(l, fontPattern, [&](FcPattern* font) { return coversCodePage437(l, font); });
  // A null face and a face in an error state are told apart: the first becomes the missing font
  // message, the second carries cairo's own reason.
  if (face == nullptr) noFont();
  if (l.cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    // The status is read from the face, so this comes before the face is destroyed.
    const std::string reason = l.cairo_status_to_string(l.cairo_font_face_status(face));
    l.cairo_font_face_destroy(face);
    throw PrinterFailure(ErrorNumber::deviceUnavailable,
                         cannotMakePdf(runtime::fill(runtime::tr("the font: %s"), {reason})));
  }
  // The renderer takes over the face here and its destructor releases it, so load() must not
  // destroy it after this.
  return std::make_shared<const PdfRenderer>(std::move(library), face);
}

PdfRenderer::PdfRenderer(std::shared_ptr<const CairoLibrary> library, cairo_font_face_t* font)
    : library_(std::move(library)), font_(font) {}

// The members are still alive while this body runs, so the library's function can be called before
// library_ lets go of it.
PdfRenderer::~PdfRenderer() { library_->cairo_font_face_destroy(font_); }

std::string PdfRenderer::render(const std::vector<PaperPage>& pages,
                                const PdfDocumentInfo& info) const {
  const CairoLibrary& l = *library_;
  const PaperLayout layout = paperLayout(info.paper, info.longestPage);
  std::string pdf;
  // The surface keeps the address of `pdf` and writes to it until it is finished, so the string
  // must outlive the surface and stay in place.
  cairo_surface_t* surface =
      l.cairo_pdf_surface_create_for_stream(appendTo, &pdf, layout.width, layout.height);
  if (const std::string title = documentTitle(info.title); !title.empty()) {
    l.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  }
  l.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
  // Cairo keeps the first error on the context and turns later drawing calls into no-ops, so the
  // drawing below goes unchecked and the status is read once at the end.
  cairo_t* cr = l.cairo_create(surface);
  l.cairo_set_source_rgb(cr, 0, 0, 0);
  l.cairo_set_font_face(cr, font_);
  l.cairo_set_font_size(cr, layout.fontSize);
  cairo_text_extents_t extents{};
  l.cairo_text_extents(cr, "0", &extents);
  // The advance of one digit is the width of a column. With an advance of 6, an overstrike in
  // column 10 is drawn 60 to the right of the left margin.
  const double column = extents.x_advance;
  const double left = leftMarginColumns(layout, column) * column;
  // A line's box is lineHeight tall; its baseline sits low enough that accents stay inside it.
  const double baseline = layout.top + 0.85 * layout.lineHeight;

  for (const PaperPage& page : pages) {
    for (std::size_t i = 0; i < page.size(); ++i) {
      const PaperLine& line = page[i];
      // With top 36 and lineHeight 12 the baseline starts at 46.2, and the line at index 2 is
      // drawn at 70.2.
      const double y = baseline + static_cast<double>(i) * layout.lineHeight;
      std::string_view text = line.text;
      // For a line of blanks the search gives npos, and npos + 1 wraps to 0, which leaves an empty
      // text. "AB  " gives 1 + 1, so two characters stay.
      text = text.substr(0, text.find_last_not_of(' ') + 1);
      if (!text.empty()) {
        l.cairo_move_to(cr, left, y);
        l.cairo_show_text(cr, utf8FromCp437(text).c_str());
      }
      for (const Overstrike& over : line.overstrikes) {
        // Overstrikes are drawn over the text on the same baseline, and also when the line's own
        // text was blank.
        l.cairo_move_to(cr, left + over.column * column, y);
        l.cairo_show_text(
            cr,
            utf8FromCp437(std::string_view(reinterpret_cast<const char*>(&over.byte), 1)).c_str());
      }
    }
    // This ends the PDF page even when nothing was drawn, so a blank sheet keeps its place in the
    // document.
    l.cairo_show_page(cr);
  }
  cairo_status_t status = l.cairo_status(cr);
  l.cairo_destroy(cr);
  // Finishing makes cairo write out the rest of the document, so `pdf` is not complete, nor the
  // surface's status final, before this call.
  l.cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = l.cairo_surface_status(surface);
  l.cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw PrinterFailure(ErrorNumber::deviceIoError,
                         cannotMakePdf(l.cairo_status_to_string(status)));
  }
  return pdf;
}

}  // namespace kunnat::platform
