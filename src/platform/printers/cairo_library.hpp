// SPDX-License-Identifier: GPL-3.0-or-later
// cairo (with its PDF and image surfaces) and fontconfig, loaded at run time with dlopen when the
// first PDF or map is made, so that a program that never makes one neither needs nor loads them.
// The headers give only the types; every call goes through the pointers here. Nothing else dlopens
// them.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <functional>
#include <memory>

#include "platform/printers/pdf_render.hpp"
#include "platform/printers/run_time_library.hpp"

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
  X(cairo_font_face_destroy)               \
  X(cairo_image_surface_create)            \
  X(cairo_image_surface_get_data)          \
  X(cairo_image_surface_get_stride)        \
  X(cairo_surface_flush)                   \
  X(cairo_save)                            \
  X(cairo_restore)                         \
  X(cairo_scale)                           \
  X(cairo_paint)                           \
  X(cairo_rectangle)                       \
  X(cairo_clip)                            \
  X(cairo_new_path)                        \
  X(cairo_line_to)                         \
  X(cairo_close_path)                      \
  X(cairo_arc)                             \
  X(cairo_fill)                            \
  X(cairo_fill_preserve)                   \
  X(cairo_stroke)                          \
  X(cairo_set_line_width)                  \
  X(cairo_set_line_join)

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

// The font fontconfig offers for the pattern, as a cairo font face (whose status the caller
// checks), when accept takes it; nullptr when fontconfig has none or accept refuses it.
cairo_font_face_t* matchedFontFace(const CairoLibrary& library, const char* pattern,
                                   const std::function<bool(FcPattern*)>& accept);

// Loads both libraries. PrinterFailure 68 "Device unavailable" whose reason, as unusable words it
// for what was being made, names the library or the function that is missing.
std::shared_ptr<const CairoLibrary> loadCairoLibrary(const CairoSonames& sonames,
                                                     RunTimeLibrary::Reason unusable);

}  // namespace kunnat::platform
