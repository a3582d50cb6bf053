// SPDX-License-Identifier: GPL-3.0-or-later
// The program's name, as it heads its lines on standard error, titles a spooler job and names the
// maker of a PDF.
#pragma once

namespace kunnat::runtime {

inline constexpr const char* programName = "kunnat";

}  // namespace kunnat::runtime
