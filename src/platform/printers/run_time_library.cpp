// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/run_time_library.hpp"

#include <dlfcn.h>

#include "runtime/output/printer.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::ErrorNumber;
using runtime::PrinterFailure;

// RTLD_NOW resolves the library's undefined symbols at once, so one that cannot be resolved fails
// here and not in the middle of a print. RTLD_LOCAL keeps its symbols out of the lookups of
// libraries loaded later.
RunTimeLibrary::RunTimeLibrary(const char* soname, Reason unusable)
    : soname_(soname), unusable_(unusable), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    // dlerror clears the message as it returns it, so it is called once and kept.
    const char* error = ::dlerror();
    throw PrinterFailure(ErrorNumber::deviceUnavailable,
                         unusable_(error != nullptr ? error : soname_));
  }
}

void* RunTimeLibrary::symbol(const char* name) const {
  void* found = ::dlsym(handle_, name);
  if (found == nullptr) {
    throw PrinterFailure(
        ErrorNumber::deviceUnavailable,
        unusable_(runtime::fill(runtime::tr("%1$s has no %2$s"), {soname_, name})));
  }
  return found;
}

}  // namespace kunnat::platform
