// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the tests were built with the address sanitizer, which changes how a process dies and
// what it costs in memory.
#pragma once

namespace kunnat::support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool underAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool underAddressSanitizer = false;
#endif

}  // namespace kunnat::support
