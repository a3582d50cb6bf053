// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/cairo_library.hpp"

#include "platform/printers/run_time_library.hpp"

namespace kunnat::platform {

std::shared_ptr<const CairoLibrary> loadCairoLibrary(const CairoSonames& sonames) {
  auto library = std::make_shared<CairoLibrary>();
  const RunTimeLibrary cairo(sonames.cairo, cannotMakePdf);
#define KUNNAT_CAIRO_LOOKUP(name) cairo.bind(#name, library->name);
  KUNNAT_CAIRO_FUNCTIONS(KUNNAT_CAIRO_LOOKUP)
#undef KUNNAT_CAIRO_LOOKUP
  const RunTimeLibrary fontconfig(sonames.fontconfig, cannotMakePdf);
#define KUNNAT_FONTCONFIG_LOOKUP(name) fontconfig.bind(#name, library->name);
  KUNNAT_FONTCONFIG_FUNCTIONS(KUNNAT_FONTCONFIG_LOOKUP)
#undef KUNNAT_FONTCONFIG_LOOKUP
  return library;
}

}  // namespace kunnat::platform
