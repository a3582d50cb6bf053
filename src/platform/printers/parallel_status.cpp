// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/parallel_status.hpp"

#include <cerrno>

namespace kunnat::platform {

using runtime::ErrorNumber;

// Paper out is a fault when its bit is set, the other two when theirs is clear. So 0x18 is no
// fault, 0x38 is paper out, 0x10 is a device fault, and 0x00 counts as off line because "selected"
// is tested before "noError".
std::optional<ErrorNumber> parallelStatusFault(std::uint8_t status) {
  if (status & parallel_status::paperOut) return ErrorNumber::outOfPaper;
  if (!(status & parallel_status::selected)) return ErrorNumber::deviceTimeout;
  if (!(status & parallel_status::noError)) return ErrorNumber::deviceFault;
  return std::nullopt;
}

ErrorNumber deviceWriteError(int error, std::optional<std::uint8_t> status) {
  switch (error) {
    case ENOSPC:
      return ErrorNumber::outOfPaper;
    case ETIMEDOUT:
      return ErrorNumber::deviceTimeout;
    case EPIPE:
    case ENXIO:
    case ENODEV:
      // The reader went away or the device was unplugged: nothing will take the byte.
      return ErrorNumber::deviceUnavailable;
    case EIO:
      // A status that shows nothing wrong still gives deviceFault here, since the write did fail.
      if (status) return parallelStatusFault(*status).value_or(ErrorNumber::deviceFault);
      return ErrorNumber::deviceIoError;
    default:
      return ErrorNumber::deviceIoError;
  }
}

}  // namespace kunnat::platform
