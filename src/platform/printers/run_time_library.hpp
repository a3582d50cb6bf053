// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library loaded with dlopen at its first use rather than linked, with its functions found
// by name: the one way the printers load libcups, cairo and fontconfig, whose functions each list
// in an X-macro. Never closed: those libraries keep per-thread state and caches whose destructors
// must find their code mapped, and the loader counts references, so a second load is a lookup.
#pragma once

#include <string>

namespace kunnat::platform {

class RunTimeLibrary {
 public:
  // Turns the loader's word, which names the library, into the reason of the failure.
  using Reason = std::string (*)(const std::string& detail);

  // PrinterFailure 68 "Device unavailable" with the reason `unusable` makes, when `soname`
  // cannot be loaded.
  RunTimeLibrary(const char* soname, Reason unusable);

  // The function `name` into `slot`; PrinterFailure 68 as above when the library lacks it.
  template <class Function>
  void bind(const char* name, Function*& slot) const {
    slot = reinterpret_cast<Function*>(symbol(name));
  }

 private:
  void* symbol(const char* name) const;

  const char* soname_;
  Reason unusable_;
  void* handle_;
};

}  // namespace kunnat::platform
