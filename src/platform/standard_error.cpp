// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/standard_error.hpp"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/tty/locale_encoding.hpp"
#include "runtime/program_name.hpp"
#include "runtime/text/messages.hpp"
#include "runtime/text/shown_controls.hpp"

namespace kunnat::platform {

void tell(std::string_view line) {
  std::string shown;
  try {
    shown = runtime::shownControls(line, localeIsUtf8());
    line = shown;
  } catch (const std::bad_alloc&) {
    // Only the program's own words are told without memory: they need no escaping.
  }
  std::fputs(runtime::programName, stderr);
  std::fputs(": ", stderr);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void tellWriteError(int error) {
  tell(runtime::fill(runtime::tr("write error: %s"), {std::strerror(error)}));
}

}  // namespace kunnat::platform
