// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/text.hpp"

#include "runtime/failure.hpp"

namespace kunnat::runtime {

// Cuts, compares and capitalises byte strings, checking the program's 1-based positions and counts
// before they become unsigned offsets. A negative number would otherwise turn into a huge one and
// pass as a valid length.
Text mid(std::string_view text, int start, int count) {
  if (start < 1 || count < 0) throw Failure(ErrorNumber::illegalFunctionCall);
  // substr throws its own exception for an offset beyond the end, so this returns first: position
  // 4 of "ABC" gives an empty text.
  if (static_cast<std::size_t>(start) > text.size()) return {};
  return Text(text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(count)));
}

Text mid(std::string_view text, int start) {
  if (start < 1) throw Failure(ErrorNumber::illegalFunctionCall);
  if (static_cast<std::size_t>(start) > text.size()) return {};
  return Text(text.substr(static_cast<std::size_t>(start) - 1));
}

Text left(std::string_view text, int count) {
  if (count < 0) throw Failure(ErrorNumber::illegalFunctionCall);
  return Text(text.substr(0, static_cast<std::size_t>(count)));
}

int textLength(std::string_view text) { return static_cast<int>(text.size()); }

bool textEquals(std::string_view a, std::string_view b) { return a == b; }

std::string asciiUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = asciiUpper(c);
  return result;
}

}  // namespace kunnat::runtime
