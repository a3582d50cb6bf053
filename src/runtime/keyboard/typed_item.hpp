// SPDX-License-Identifier: GPL-3.0-or-later
// The item rules of a typed line: how the one line of a prompted entry becomes one text item, or is
// refused because it holds more than one. Nothing here touches the screen or the keyboard.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

// The item of an entry line, or std::nullopt when the line holds more than one item (the caller
// says "Redo from start"). A line of blanks gives the empty text; letter case is never touched.
std::optional<Text> typedItem(std::string_view line);

}  // namespace kunnat::runtime
