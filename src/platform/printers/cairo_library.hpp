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

// To call another function of either library, add its name to its list.
#define KUNNAT_CAIRO_FUNCTIONS(X)          \
  X(cairo_pdf_surface_create_for_stream)   \
  X(cairo_pdf_surface_set_metadata)        \
  X(cairo_surface_status)                  \
  X(cairo_surface_finish)                  \
  X(cairo_surface_destroy)                 \
  X(cairo_create)                          \
  X(cairo_destroy)                         \
  X(cairo_status)                          \
  X(cairo_status_to_string)                \
  X(cairo_set_source_rgb)                  \
  X(cairo_set_font_face)                   \
  X(cairo_set_font_size)                   \
  X(cairo_text_extents)                    \
  X(cairo_move_to)                         \
  X(cairo_show_text)                       \
  X(cairo_show_page)                       \
  X(cairo_ft_font_face_create_for_pattern) \
  X(cairo_font_face_status)                \
  X(cairo_font_face_destroy)

#define KUNNAT_FONTCONFIG_FUNCTIONS(X) \
  X(FcInit)                            \
  X(FcNameParse)                       \
  X(FcConfigSubstitute)                \
  X(FcDefaultSubstitute)               \
  X(FcFontMatch)                       \
  X(FcPatternGetCharSet)               \
  X(FcPatternGetInteger)               \
  X(FcPatternGetString)                \
  X(FcCharSetHasChar)                  \
  X(FcPatternDestroy)

// The functions, each under its own name and with its prototype from the headers.
struct CairoLibrary {
#define KUNNAT_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
  KUNNAT_CAIRO_FUNCTIONS(KUNNAT_CAIRO_MEMBER)
  KUNNAT_FONTCONFIG_FUNCTIONS(KUNNAT_CAIRO_MEMBER)
#undef KUNNAT_CAIRO_MEMBER
};

// Loads both libraries. PrinterFailure 68 "Device unavailable" whose reason names the library or
// the function that is missing.
std::shared_ptr<const CairoLibrary> loadCairoLibrary(const CairoSonames& sonames);

}  // namespace kunnat::platform
