// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/cups_library.hpp"

#include <dlfcn.h>

#include <string>

#include "runtime/output/printer.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;

namespace {

[[noreturn]] void missing(const char* soname, std::string what) {
  const char* detail = dlerror();
  what += " (";
  what += detail != nullptr ? detail : soname;
  what += ")";
  throw PrinterFailure(ErrorNumber::deviceUnavailable, std::move(what));
}

}  // namespace

std::shared_ptr<const CupsLibrary> loadCupsLibrary(const char* soname) {
  // Never closed: libcups keeps per-thread state whose destructors must find its code mapped.
  // The loader counts references, so a second load of the same name is only a lookup.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) missing(soname, std::string(soname) + " is not installed");
  auto library = std::make_shared<CupsLibrary>();
#define KUNNAT_CUPS_LOOKUP(name)                                                   \
  library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, #name)); \
  if (library->name == nullptr) missing(soname, std::string(soname) + " lacks " #name);
  KUNNAT_CUPS_FUNCTIONS(KUNNAT_CUPS_LOOKUP)
#undef KUNNAT_CUPS_LOOKUP
  return library;
}

}  // namespace kunnat::platform
