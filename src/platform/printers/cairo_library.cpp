// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/cairo_library.hpp"

#include "platform/printers/run_time_library.hpp"

namespace kunnat::platform {

// Fills a table of cairo and fontconfig function pointers at run time and picks fonts through it.
// The loader binds every listed name, cairo's before fontconfig's, and the matcher then calls only
// through that table. A face it returns belongs to the caller, who must destroy it.
cairo_font_face_t* matchedFontFace(const CairoLibrary& l, const char* pattern,
                                   const std::function<bool(FcPattern*)>& accept) {
  if (!l.FcInit()) return nullptr;
  FcPattern* wanted = l.FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (wanted == nullptr) return nullptr;
  // Both substitutions must precede the match, which expects a pattern already completed by the
  // configuration and the defaults.
  l.FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  l.FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* font = l.FcFontMatch(nullptr, wanted, &result);
  l.FcPatternDestroy(wanted);
  if (font == nullptr) return nullptr;
  cairo_font_face_t* face = accept(font) ? l.cairo_ft_font_face_create_for_pattern(font) : nullptr;
  l.FcPatternDestroy(font);
  return face;
}

std::shared_ptr<const CairoLibrary> loadCairoLibrary(const CairoSonames& sonames,
                                                     RunTimeLibrary::Reason unusable) {
  auto library = std::make_shared<CairoLibrary>();
  const RunTimeLibrary cairo(sonames.cairo, unusable);
// One list entry serves as symbol and member: cairo_create becomes cairo.bind("cairo_create",
// library->cairo_create).
#define KUNNAT_CAIRO_LOOKUP(name) cairo.bind(#name, library->name);
  KUNNAT_CAIRO_FUNCTIONS(KUNNAT_CAIRO_LOOKUP)
#undef KUNNAT_CAIRO_LOOKUP
  const RunTimeLibrary fontconfig(sonames.fontconfig, unusable);
#define KUNNAT_FONTCONFIG_LOOKUP(name) fontconfig.bind(#name, library->name);
  KUNNAT_FONTCONFIG_FUNCTIONS(KUNNAT_FONTCONFIG_LOOKUP)
#undef KUNNAT_FONTCONFIG_LOOKUP
  return library;
}

}  // namespace kunnat::platform
