// SPDX-License-Identifier: GPL-3.0-or-later
// Which confirmations make a contact count: KUNNAT_CONFIRMED and the report's --confirmed. None
// set, every contact counts; otherwise only an ADIF record confirmed in one of the ways set.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/text/messages.hpp"

namespace kunnat::runtime {

struct ConfirmedWays {
  static constexpr std::uint8_t qsl = 1, lotw = 2, eqsl = 4, any = qsl | lotw | eqsl;
  std::uint8_t ways = 0;

  // True when only confirmed contacts count.
  bool restricts() const { return ways != 0; }
  // The ways a contact is told confirmed by in the reports: those set, or any of them.
  std::uint8_t shown() const { return restricts() ? ways : any; }

  bool operator==(const ConfirmedWays&) const = default;
};

// What the values may be, for the line that refuses one.
// TRANSLATORS: it ends "KUNNAT_CONFIRMED: 'x' is not ...": qsl, lotw, eqsl and any stay as they
// are.
constexpr const char* confirmedWaysAllowed = N_("a comma-separated list of qsl, lotw, eqsl or any");

// A comma-separated list of qsl, lotw, eqsl and any, in any letter case, blanks around each
// allowed; the empty text is none set. std::nullopt for anything else.
std::optional<ConfirmedWays> confirmedWaysFrom(std::string_view text);

}  // namespace kunnat::runtime
