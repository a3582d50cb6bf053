// SPDX-License-Identifier: GPL-3.0-or-later
// libcups, loaded at the first use of a spooler queue rather than linked: linking it maps a few
// dozen shared objects (TLS, Kerberos, D-Bus ...) into every start, which only a queue needs.
// To call another libcups function, add its name to KUNNAT_CUPS_FUNCTIONS.
#pragma once

#include <cups/cups.h>

#include <memory>

namespace kunnat::platform {

inline constexpr const char* cupsSoname = "libcups.so.2";

#define KUNNAT_CUPS_FUNCTIONS(X) \
  X(cupsLastError)               \
  X(cupsLastErrorString)         \
  X(ippErrorString)              \
  X(cupsStartDocument)           \
  X(cupsWriteRequestData)        \
  X(cupsFinishDocument)          \
  X(cupsCancelJob2)              \
  X(cupsGetJobs2)                \
  X(cupsFreeJobs)                \
  X(cupsServer)                  \
  X(ippPort)                     \
  X(cupsEncryption)              \
  X(httpConnect2)                \
  X(httpSetTimeout)              \
  X(httpClose)                   \
  X(httpAssembleURIf)            \
  X(cupsGetDefault2)             \
  X(cupsDoRequest)               \
  X(ippNewRequest)               \
  X(ippAddString)                \
  X(ippAddInteger)               \
  X(ippAddStrings)               \
  X(ippFindAttribute)            \
  X(ippGetStatusCode)            \
  X(ippGetBoolean)               \
  X(ippGetString)                \
  X(ippGetInteger)               \
  X(ippGetCount)                 \
  X(cupsUser)                    \
  X(ippDelete)

// The functions, each under its own name and with its prototype from <cups/cups.h>.
struct CupsLibrary {
#define KUNNAT_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  KUNNAT_CUPS_FUNCTIONS(KUNNAT_CUPS_MEMBER)
#undef KUNNAT_CUPS_MEMBER
};

// Loads `soname` (a RunTimeLibrary) and finds every function in it.
// Throws PrinterFailure (deviceUnavailable) naming the library when it or a function is missing.
std::shared_ptr<const CupsLibrary> loadCupsLibrary(const char* soname = cupsSoname);

}  // namespace kunnat::platform
