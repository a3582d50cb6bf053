// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing painted through cairo: as a PDF page (real text, fonts embedded as subsets) or as a PNG
// image of a given width, in the sans-serif font fontconfig finds (DejaVu Sans, as the PDF sheet
// finds its monospaced one). It paints what the drawing holds and lays out nothing of its own.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/printers/pdf_render.hpp"
#include "runtime/drawing/drawing.hpp"

namespace kunnat::platform {

// Painting that failed: a library or a font missing, cairo refusing. what() is the reason.
class PaintFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The widths a PNG may be asked for, in pixels: the largest is some 90 MB of image in memory.
inline constexpr int smallestPngWidth = 100, largestPngWidth = 4000;

class DrawingPainter {
 public:
  // Loads cairo and fontconfig and picks the fonts: PaintFailure when one is missing.
  static std::unique_ptr<const DrawingPainter> load(const CairoSonames& sonames = CairoSonames());

  DrawingPainter(std::shared_ptr<const CairoLibrary> library, cairo_font_face_t* regular,
                 cairo_font_face_t* bold);
  DrawingPainter(const DrawingPainter&) = delete;
  DrawingPainter& operator=(const DrawingPainter&) = delete;
  ~DrawingPainter();

  // The drawing as a PDF of one page its size; creator names the program. PaintFailure when cairo
  // fails.
  std::string pdf(const runtime::Drawing& drawing, const std::string& creator) const;
  // The drawing as a PNG widthPixels wide (smallestPngWidth to largestPngWidth), on white.
  std::string png(const runtime::Drawing& drawing, int widthPixels) const;

 private:
  std::shared_ptr<const CairoLibrary> library_;
  cairo_font_face_t* regular_;
  cairo_font_face_t* bold_;
};

}  // namespace kunnat::platform
