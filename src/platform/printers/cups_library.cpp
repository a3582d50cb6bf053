// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/cups_library.hpp"

#include <string>

#include "platform/printers/run_time_library.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

namespace {

// Builds the table of libcups function pointers by binding each listed name from the given soname,
// with noSpoolerLibrary wording the failure reason around the detail it is handed.
std::string noSpoolerLibrary(const std::string& detail) {
  return runtime::fill(runtime::tr("the print spooler's library cannot be used: %s"), {detail});
}

}  // namespace

std::shared_ptr<const CupsLibrary> loadCupsLibrary(const char* soname) {
  const RunTimeLibrary cups(soname, noSpoolerLibrary);
  auto library = std::make_shared<CupsLibrary>();
// The stringified name is the symbol looked up, so a list entry must be spelled as libcups exports
// it.
#define KUNNAT_CUPS_LOOKUP(name) cups.bind(#name, library->name);
  KUNNAT_CUPS_FUNCTIONS(KUNNAT_CUPS_LOOKUP)
#undef KUNNAT_CUPS_LOOKUP
  return library;
}

}  // namespace kunnat::platform
