// SPDX-License-Identifier: GPL-3.0-or-later
// cairo (with its PDF surface) and fontconfig, loaded at run time with dlopen when the first PDF is
// made, so that a program that never makes one neither needs nor loads them. The headers give
// only the types; every call goes through the pointers here. Nothing else dlopens them.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/printers/pdf_render.hpp"

namespace kunnat::platform {

struct CairoLibrary {
  decltype(&cairo_pdf_surface_create_for_stream) pdfSurfaceCreateForStream;
  decltype(&cairo_pdf_surface_set_metadata) pdfSurfaceSetMetadata;
  decltype(&cairo_surface_status) surfaceStatus;
  decltype(&cairo_surface_finish) surfaceFinish;
  decltype(&cairo_surface_destroy) surfaceDestroy;
  decltype(&cairo_create) create;
  decltype(&cairo_destroy) destroy;
  decltype(&cairo_status) status;
  decltype(&cairo_status_to_string) statusToString;
  decltype(&cairo_set_source_rgb) setSourceRgb;
  decltype(&cairo_set_font_face) setFontFace;
  decltype(&cairo_set_font_size) setFontSize;
  decltype(&cairo_text_extents) textExtents;
  decltype(&cairo_move_to) moveTo;
  decltype(&cairo_show_text) showText;
  decltype(&cairo_show_page) showPage;
  decltype(&cairo_ft_font_face_create_for_pattern) ftFontFaceCreateForPattern;
  decltype(&cairo_font_face_status) fontFaceStatus;
  decltype(&cairo_font_face_destroy) fontFaceDestroy;

  decltype(&FcInit) fcInit;
  decltype(&FcNameParse) fcNameParse;
  decltype(&FcConfigSubstitute) fcConfigSubstitute;
  decltype(&FcDefaultSubstitute) fcDefaultSubstitute;
  decltype(&FcFontMatch) fcFontMatch;
  decltype(&FcPatternGetCharSet) fcPatternGetCharSet;
  decltype(&FcPatternGetInteger) fcPatternGetInteger;
  decltype(&FcPatternGetString) fcPatternGetString;
  decltype(&FcCharSetHasChar) fcCharSetHasChar;
  decltype(&FcPatternDestroy) fcPatternDestroy;
};

// Loads both libraries. PrinterFailure 68 "Device unavailable" whose reason names the library or
// the function that is missing.
std::shared_ptr<const CairoLibrary> loadCairoLibrary(const CairoSonames& sonames);

}  // namespace kunnat::platform
