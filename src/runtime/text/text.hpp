// SPDX-License-Identifier: GPL-3.0-or-later
// Text: a byte string of code page 437 characters, and the functions that cut and compare it.
// Positions count from 1 and clip at the end of the text.
#pragma once

#include <string>
#include <string_view>

namespace kunnat::runtime {

using Text = std::string;

// Up to count characters from position start; Failure 5 for start < 1 or count < 0.
Text mid(std::string_view text, int start, int count);
// The rest of the text from position start; Failure 5 for start < 1.
Text mid(std::string_view text, int start);
// The first count characters; Failure 5 for count < 0.
Text left(std::string_view text, int count);
int textLength(std::string_view text);
// Same length and same bytes; letter case matters.
bool textEquals(std::string_view a, std::string_view b);

}  // namespace kunnat::runtime
