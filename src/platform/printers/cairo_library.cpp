// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/cairo_library.hpp"

#include <dlfcn.h>

#include <string>

#include "runtime/output/printer.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;

namespace {

// Never returns, so the code after a failed check can rely on its handle or symbol being non-null.
[[noreturn]] void missing(std::string what) {
  throw PrinterFailure(ErrorNumber::deviceUnavailable, "cannot make a PDF: " + std::move(what));
}

// Never closed: both libraries keep caches for the life of the process, and unloading them
// would only turn those into leaks.
void* openLibrary(const char* soname) {
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at a later
  // call; RTLD_LOCAL keeps the library's names from resolving symbols in others.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = ::dlerror();
    missing(error != nullptr ? error : std::string(soname) + " cannot be loaded");
  }
  return handle;
}

// Function is deduced from the slot, so the cast takes the prototype that the header gave the
// member.
template <class Function>
void bind(void* handle, const char* soname, const char* name, Function*& slot) {
  void* symbol = ::dlsym(handle, name);
  if (symbol == nullptr) missing(std::string(soname) + " has no " + name);
  slot = reinterpret_cast<Function*>(symbol);
}

}  // namespace

// A failed lookup throws before anything is returned, so a caller never gets a partly filled
// table.
std::shared_ptr<const CairoLibrary> loadCairoLibrary(const CairoSonames& sonames) {
  auto library = std::make_shared<CairoLibrary>();
  void* cairo = openLibrary(sonames.cairo);
// For cairo_create this expands to a bind call with "cairo_create" and library->cairo_create; the
// semicolon belongs to the macro because the list has none.
#define KUNNAT_CAIRO_LOOKUP(name) bind(cairo, sonames.cairo, #name, library->name);
  KUNNAT_CAIRO_FUNCTIONS(KUNNAT_CAIRO_LOOKUP)
#undef KUNNAT_CAIRO_LOOKUP
  void* fontconfig = openLibrary(sonames.fontconfig);
#define KUNNAT_FONTCONFIG_LOOKUP(name) bind(fontconfig, sonames.fontconfig, #name, library->name);
  KUNNAT_FONTCONFIG_FUNCTIONS(KUNNAT_FONTCONFIG_LOOKUP)
#undef KUNNAT_FONTCONFIG_LOOKUP
  return library;
}

}  // namespace kunnat::platform
