// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/cairo_library.hpp"

#include <dlfcn.h>

#include <string>

#include "runtime/output/printer.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;

namespace {

[[noreturn]] void missing(std::string what) {
  throw PrinterFailure(ErrorNumber::deviceUnavailable, "cannot make a PDF: " + std::move(what));
}

// Never closed: both libraries keep caches for the life of the process, and unloading them
// would only turn those into leaks.
void* openLibrary(const char* soname) {
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = ::dlerror();
    missing(error != nullptr ? error : std::string(soname) + " cannot be loaded");
  }
  return handle;
}

template <class Function>
void bind(void* handle, const char* soname, const char* name, Function*& slot) {
  void* symbol = ::dlsym(handle, name);
  if (symbol == nullptr) missing(std::string(soname) + " has no " + name);
  slot = reinterpret_cast<Function*>(symbol);
}

}  // namespace

std::shared_ptr<const CairoLibrary> loadCairoLibrary(const CairoSonames& sonames) {
  const char* cairoSoname = sonames.cairo;
  const char* fontconfigSoname = sonames.fontconfig;
  auto library = std::make_shared<CairoLibrary>();
  CairoLibrary& l = *library;
  void* cairo = openLibrary(cairoSoname);
  const auto c = [&](const char* name, auto*& slot) { bind(cairo, cairoSoname, name, slot); };
  c("cairo_pdf_surface_create_for_stream", l.pdfSurfaceCreateForStream);
  c("cairo_pdf_surface_set_metadata", l.pdfSurfaceSetMetadata);
  c("cairo_surface_status", l.surfaceStatus);
  c("cairo_surface_finish", l.surfaceFinish);
  c("cairo_surface_destroy", l.surfaceDestroy);
  c("cairo_create", l.create);
  c("cairo_destroy", l.destroy);
  c("cairo_status", l.status);
  c("cairo_status_to_string", l.statusToString);
  c("cairo_set_source_rgb", l.setSourceRgb);
  c("cairo_set_font_face", l.setFontFace);
  c("cairo_set_font_size", l.setFontSize);
  c("cairo_text_extents", l.textExtents);
  c("cairo_move_to", l.moveTo);
  c("cairo_show_text", l.showText);
  c("cairo_show_page", l.showPage);
  c("cairo_ft_font_face_create_for_pattern", l.ftFontFaceCreateForPattern);
  c("cairo_font_face_status", l.fontFaceStatus);
  c("cairo_font_face_destroy", l.fontFaceDestroy);

  void* fontconfig = openLibrary(fontconfigSoname);
  const auto f = [&](const char* name, auto*& slot) {
    bind(fontconfig, fontconfigSoname, name, slot);
  };
  f("FcInit", l.fcInit);
  f("FcNameParse", l.fcNameParse);
  f("FcConfigSubstitute", l.fcConfigSubstitute);
  f("FcDefaultSubstitute", l.fcDefaultSubstitute);
  f("FcFontMatch", l.fcFontMatch);
  f("FcPatternGetCharSet", l.fcPatternGetCharSet);
  f("FcPatternGetInteger", l.fcPatternGetInteger);
  f("FcPatternGetString", l.fcPatternGetString);
  f("FcCharSetHasChar", l.fcCharSetHasChar);
  f("FcPatternDestroy", l.fcPatternDestroy);
  return library;
}

}  // namespace kunnat::platform
