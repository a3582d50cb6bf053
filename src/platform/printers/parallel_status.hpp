// SPDX-License-Identifier: GPL-3.0-or-later
// What a printer's status byte and a refused write say about the printer, as the system's error
// numbers. Pure decoding only: reading the status from a port and writing to it live elsewhere.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/failure.hpp"

namespace kunnat::platform {

// The status lines of a parallel port (the same byte the USB printer class reports).
namespace parallel_status {
constexpr std::uint8_t notBusy = 0x80;
constexpr std::uint8_t paperOut = 0x20;
constexpr std::uint8_t selected = 0x10;
constexpr std::uint8_t noError = 0x08;
}  // namespace parallel_status

// The fault the status shows, or std::nullopt while the printer can take bytes (busy is no fault:
// it only means wait). Paper out comes first: most printers also drop "selected" and raise the
// error line when the paper ends, and the paper is what the user has to see to.
std::optional<runtime::ErrorNumber> parallelStatusFault(std::uint8_t status);

// The error number of a write or close that failed with the errno value `error`, given the
// printer's status when the device has one. A printer driver says EIO for off line and for a
// fault alike; the status tells them apart.
runtime::ErrorNumber deviceWriteError(int error, std::optional<std::uint8_t> status);

}  // namespace kunnat::platform
