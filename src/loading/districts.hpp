// SPDX-License-Identifier: GPL-3.0-or-later
// The ten call districts, 0 to 9: how many there are, which text is a district's digit, and a
// district's place among the ten.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kunnat::loading {

inline constexpr std::size_t districtCount = 10;

// The place (0 to 9) of the district a number (or a district digit) begins with; std::nullopt
// where it begins with no digit.
constexpr std::optional<std::size_t> districtIndex(std::string_view number) {
  if (number.empty() || number[0] < '0' || number[0] > '9') return std::nullopt;
  return static_cast<std::size_t>(number[0] - '0');
}

// Whether text is a district's digit and nothing else.
constexpr bool isDistrictDigit(std::string_view text) {
  return text.size() == 1 && districtIndex(text).has_value();
}

// The digit of the district at place index (0 to 9).
constexpr char districtDigit(std::size_t index) { return static_cast<char>('0' + index); }

}  // namespace kunnat::loading
