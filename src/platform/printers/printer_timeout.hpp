// SPDX-License-Identifier: GPL-3.0-or-later
// How long a printer may take no byte, or a spooler leave a call unanswered, before it counts as
// off line, where KUNNAT_PRINTER_TIMEOUT does not say.
#pragma once

#include <chrono>

namespace kunnat::platform {

constexpr std::chrono::milliseconds defaultPrinterTimeout = std::chrono::seconds(30);
// The whole seconds KUNNAT_PRINTER_TIMEOUT takes.
constexpr int leastPrinterTimeoutSeconds = 1;
constexpr int mostPrinterTimeoutSeconds = 3600;

}  // namespace kunnat::platform
