// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/cairo_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/drawing/png_image.hpp"
#include "platform/printers/cairo_library.hpp"
#include "runtime/output/printer.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::Colour;

namespace {

constexpr const char* regularPattern = "DejaVu Sans:weight=regular";
constexpr const char* boldPattern = "DejaVu Sans:weight=bold";
// The map's texts are Finnish and Swedish: a font without these would draw boxes.
constexpr char32_t lettersNeeded[] = {U'\u00e4', U'\u00f6', U'\u00e5', U'\u00c5', U'\u00b7'};

// Cairo's write callback: the closure is the string that collects the output, which arrives in
// pieces and in order.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Gives a face the caller must destroy, or throws PaintFailure. The test passed to the matching
// refuses a font that has no character set or lacks one of the needed letters.
cairo_font_face_t* fontFace(const CairoLibrary& l, const char* pattern) {
  cairo_font_face_t* face = matchedFontFace(l, pattern, [&](FcPattern* font) {
    // Borrowed from the pattern, so it is not destroyed here.
    FcCharSet* characters = nullptr;
    if (l.FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
    return std::all_of(std::begin(lettersNeeded), std::end(lettersNeeded),
                       [&](char32_t c) { return l.FcCharSetHasChar(characters, c) != 0; });
  });
  if (face == nullptr) {
    throw PaintFailure(
        runtime::tr("no font with the Finnish and Swedish letters (fonts-dejavu-core has one)"));
  }
  if (l.cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    // The reason is copied out before the face is released, since an error face has to be given
    // back too.
    const std::string reason = l.cairo_status_to_string(l.cairo_font_face_status(face));
    l.cairo_font_face_destroy(face);
    throw PaintFailure(runtime::fill(runtime::tr("the font: %s"), {reason}));
  }
  return face;
}

void setColour(const CairoLibrary& l, cairo_t* cr, const Colour& c) {
  // Cairo takes each part as 0 to 1, so 51 becomes 0.2. The divisor must stay a floating-point
  // number, or whole-number division would turn 51 into 0.
  l.cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

// Ends the surface and tells what went wrong on the way, if anything did.
void finish(const CairoLibrary& l, cairo_t* cr, cairo_surface_t* surface) {
  // The context's status has to be read before the context is destroyed. Finishing the surface
  // writes out what is left and can itself fail, so the surface's status is asked only afterwards.
  // On success the surface is still the caller's to destroy; on failure it is destroyed here
  // before the throw.
  cairo_status_t status = l.cairo_status(cr);
  l.cairo_destroy(cr);
  l.cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = l.cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    l.cairo_surface_destroy(surface);
    throw PaintFailure(l.cairo_status_to_string(status));
  }
}

// The visitor for drawing items, with one call operator for each kind. It borrows the context and
// the two faces and frees none of them, so it can be copied freely while their owner lives.
class Painter {
 public:
  Painter(const CairoLibrary& l, cairo_t* cr, cairo_font_face_t* regular, cairo_font_face_t* bold)
      : l_(l), cr_(cr), regular_(regular), bold_(bold) {}

  void operator()(const runtime::Area& area) {
    // The save and restore keep the clip to this one area; without them it would cut off the items
    // drawn after it.
    l_.cairo_save(cr_);
    if (area.clip) {
      l_.cairo_rectangle(cr_, area.clip->x, area.clip->y, area.clip->width, area.clip->height);
      l_.cairo_clip(cr_);
    }
    l_.cairo_new_path(cr_);
    // The rings form one path and are filled together. The fill rule is left at cairo's default,
    // winding, so a ring inside another is a hole only when it runs the opposite way round.
    for (const std::vector<runtime::Point>& ring : area.rings) {
      // Fewer than three points enclose nothing.
      if (ring.size() < 3) continue;
      l_.cairo_move_to(cr_, ring[0].x, ring[0].y);
      for (std::size_t i = 1; i < ring.size(); ++i) l_.cairo_line_to(cr_, ring[i].x, ring[i].y);
      l_.cairo_close_path(cr_);
    }
    fillAndStroke(area.fill, area.stroke, area.strokeWidth);
    l_.cairo_restore(cr_);
  }

  void operator()(const runtime::Line& line) {
    l_.cairo_new_path(cr_);
    l_.cairo_move_to(cr_, line.from.x, line.from.y);
    l_.cairo_line_to(cr_, line.to.x, line.to.y);
    setColour(l_, cr_, line.colour);
    l_.cairo_set_line_width(cr_, line.width);
    l_.cairo_stroke(cr_);
  }

  void operator()(const runtime::Mark& mark) {
    // The radius is half the shape's full width. With centre (10, 10) and radius 2 the diamond's
    // corners are (10, 8), (12, 10), (10, 12) and (8, 10), and the square starts at (8, 8) with
    // sides of 4.
    const double x = mark.centre.x, y = mark.centre.y, r = mark.radius;
    l_.cairo_new_path(cr_);
    switch (mark.shape) {
      case runtime::MarkShape::circle:
        l_.cairo_arc(cr_, x, y, r, 0, 2 * std::numbers::pi);
        break;
      case runtime::MarkShape::diamond:
        l_.cairo_move_to(cr_, x, y - r);
        l_.cairo_line_to(cr_, x + r, y);
        l_.cairo_line_to(cr_, x, y + r);
        l_.cairo_line_to(cr_, x - r, y);
        break;
      case runtime::MarkShape::square:
        l_.cairo_rectangle(cr_, x - r, y - r, 2 * r, 2 * r);
        break;
    }
    // Joins the diamond's last corner to its first, so that the outline has its fourth side.
    l_.cairo_close_path(cr_);
    fillAndStroke(mark.fill, mark.stroke, mark.strokeWidth);
  }

  void operator()(const runtime::Label& label) {
    if (label.text.empty()) return;
    l_.cairo_set_font_face(cr_, label.bold ? bold_ : regular_);
    double size = label.size;
    l_.cairo_set_font_size(cr_, size);
    cairo_text_extents_t extents{};
    l_.cairo_text_extents(cr_, label.text.c_str(), &extents);
    // The advance, not the inked width, so spaces at the ends count in the fitting and the
    // anchoring.
    double width = extents.x_advance;
    // Shrinks a label that is too wide instead of cutting it: at size 12, a width of 120 against a
    // limit of 90 gives size 9. A limit of 0 or less means none.
    if (label.maxWidth > 0 && width > label.maxWidth) {
      size *= label.maxWidth / width;
      width = label.maxWidth;
      l_.cairo_set_font_size(cr_, size);
    }
    // Cairo draws from the left end of the baseline, so the anchor becomes a shift: with x 100 and
    // width 40, middle starts at 80 and end at 60.
    double x = label.at.x;
    if (label.anchor == runtime::Anchor::middle) x -= width / 2;
    if (label.anchor == runtime::Anchor::end) x -= width;
    setColour(l_, cr_, label.colour);
    l_.cairo_new_path(cr_);
    l_.cairo_move_to(cr_, x, label.at.y);
    l_.cairo_show_text(cr_, label.text.c_str());
  }

 private:
  void fillAndStroke(const std::optional<Colour>& fill, const std::optional<Colour>& stroke,
                     double width) {
    if (fill) {
      setColour(l_, cr_, *fill);
      if (stroke && width > 0) {
        // Keeps the path for the stroke below, which a plain fill would clear. The stroke comes
        // second, so its inner half lies over the fill.
        l_.cairo_fill_preserve(cr_);
      } else {
        l_.cairo_fill(cr_);
      }
    }
    if (stroke && width > 0) {
      setColour(l_, cr_, *stroke);
      l_.cairo_set_line_width(cr_, width);
      l_.cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
      l_.cairo_stroke(cr_);
    }
    // With neither fill nor stroke the path would still be pending, so it is dropped here.
    l_.cairo_new_path(cr_);
  }

  const CairoLibrary& l_;
  cairo_t* cr_;
  cairo_font_face_t* regular_;
  cairo_font_face_t* bold_;
};

void paint(Painter painter, const runtime::Drawing& drawing) {
  // Items are painted in list order, so later ones cover earlier ones.
  for (const runtime::DrawingItem& item : drawing.items) std::visit(painter, item);
}

}  // namespace

std::unique_ptr<const DrawingPainter> DrawingPainter::load(const CairoSonames& sonames) {
  std::shared_ptr<const CairoLibrary> library;
  try {
    library = loadCairoLibrary(sonames, [](const std::string& why) { return why; });
  } catch (const runtime::PrinterFailure& failure) {
    // Turned into PaintFailure, so a missing library reaches the caller as the same type as a
    // missing font.
    throw PaintFailure(failure.reason());
  }
  cairo_font_face_t* regular = fontFace(*library, regularPattern);
  cairo_font_face_t* bold = nullptr;
  try {
    bold = fontFace(*library, boldPattern);
  } catch (const PaintFailure&) {
    // No painter exists yet to own the regular face, so it is released here.
    library->cairo_font_face_destroy(regular);
    throw;
  }
  return std::make_unique<const DrawingPainter>(std::move(library), regular, bold);
}

DrawingPainter::DrawingPainter(std::shared_ptr<const CairoLibrary> library,
                               cairo_font_face_t* regular, cairo_font_face_t* bold)
    : library_(std::move(library)), regular_(regular), bold_(bold) {}

DrawingPainter::~DrawingPainter() {
  // The body runs before the members are destroyed, so the library is still held while its
  // functions free the faces.
  library_->cairo_font_face_destroy(regular_);
  library_->cairo_font_face_destroy(bold_);
}

std::string DrawingPainter::pdf(const runtime::Drawing& drawing, const std::string& creator) const {
  const CairoLibrary& l = *library_;
  std::string pdf;
  // One drawing unit is one PDF point, so nothing is scaled. The string must outlive the surface,
  // which writes to it until it is finished.
  cairo_surface_t* surface =
      l.cairo_pdf_surface_create_for_stream(appendTo, &pdf, drawing.width, drawing.height);
  if (!drawing.title.empty()) {
    l.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, drawing.title.c_str());
  }
  l.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
  cairo_t* cr = l.cairo_create(surface);
  paint(Painter(l, cr, regular_, bold_), drawing);
  l.cairo_show_page(cr);
  // The string is a complete PDF only after this. If it throws, the surface is already destroyed
  // and the line below is not reached.
  finish(l, cr, surface);
  l.cairo_surface_destroy(surface);
  return pdf;
}

std::string DrawingPainter::png(const runtime::Drawing& drawing, int widthPixels) const {
  const CairoLibrary& l = *library_;
  widthPixels = std::clamp(widthPixels, smallestPngWidth, largestPngWidth);
  // The width sets the scale and the height follows: a 600 by 1000 drawing at 1200 pixels has
  // scale 2 and becomes 1200 by 2000.
  const double scale = widthPixels / drawing.width;
  const int heightPixels = static_cast<int>(std::lround(drawing.height * scale));
  cairo_surface_t* surface =
      l.cairo_image_surface_create(CAIRO_FORMAT_RGB24, widthPixels, heightPixels);
  cairo_t* cr = l.cairo_create(surface);
  // A new image surface starts out black in this format, so the white ground is painted first.
  l.cairo_set_source_rgb(cr, 1, 1, 1);
  l.cairo_paint(cr);
  l.cairo_scale(cr, scale, scale);
  paint(Painter(l, cr, regular_, bold_), drawing);
  // Pending drawing must reach the pixels before they are read directly below.
  l.cairo_surface_flush(surface);
  cairo_status_t status = l.cairo_status(cr);
  if (status == CAIRO_STATUS_SUCCESS) status = l.cairo_surface_status(surface);
  const auto destroy = [&] {
    l.cairo_destroy(cr);
    l.cairo_surface_destroy(surface);
  };
  if (status != CAIRO_STATUS_SUCCESS) {
    destroy();
    throw PaintFailure(l.cairo_status_to_string(status));
  }
  std::string png;
  try {
    // The pixels belong to the surface, so they are encoded before it is destroyed. The stride is
    // passed along because a row may take more bytes than its pixels need.
    png = pngOf({l.cairo_image_surface_get_data(surface), widthPixels, heightPixels,
                 l.cairo_image_surface_get_stride(surface)});
  } catch (const PaintFailure&) {
    destroy();
    throw;
  }
  destroy();
  return png;
}

}  // namespace kunnat::platform
