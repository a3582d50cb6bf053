// SPDX-License-Identifier: GPL-3.0-or-later
// The printer status byte and refused writes as error numbers.
#include "platform/printers/parallel_status.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace kunnat::platform {

using runtime::ErrorNumber;

namespace {

using E = ErrorNumber;

TEST(ParallelStatus, DecodesTheStatusLines) {
  struct Case {
    std::uint8_t status;
    std::optional<ErrorNumber> expected;
  };
  const Case cases[] = {
      {0xD8, std::nullopt},  // idle: not busy, selected, no error, ack high
      {0x58, std::nullopt},  // busy is only a wait
      {0xF8, E::outOfPaper},    {0x20, E::outOfPaper},     // paper out wins over off line and error
      {0xC8, E::deviceTimeout}, {0x80, E::deviceTimeout},  // off line wins over the error line
      {0xD0, E::deviceFault},   {0x50, E::deviceFault},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parallelStatusFault(c.status), c.expected) << std::hex << int(c.status);
  }
}

TEST(ParallelStatus, MapsRefusedWrites) {
  struct Case {
    int error;
    std::optional<std::uint8_t> status;
    ErrorNumber expected;
  };
  const Case cases[] = {
      {ENOSPC, std::nullopt, E::outOfPaper},
      {EPIPE, std::nullopt, E::deviceUnavailable},
      {ENODEV, std::nullopt, E::deviceUnavailable},
      {ETIMEDOUT, std::nullopt, E::deviceTimeout},
      {EIO, std::nullopt, E::deviceIoError},  // a disk, not a printer
      {EIO, 0xF8, E::outOfPaper},
      {EIO, 0xC8, E::deviceTimeout},
      {EIO, 0xD0, E::deviceFault},
      {EIO, 0xD8, E::deviceFault},  // the printer refused with clean lines: still its fault
      {EBADF, 0xD8, E::deviceIoError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deviceWriteError(c.error, c.status), c.expected) << "errno " << c.error;
  }
}

}  // namespace
}  // namespace kunnat::platform
