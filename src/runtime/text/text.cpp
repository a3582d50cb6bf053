// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/text/text.hpp"

#include <algorithm>

#include "runtime/failure.hpp"

namespace kunnat::runtime {

Text mid(std::string_view text, int start, int count) {
  if (start < 1 || count < 0) throw Failure(ErrorNumber::illegalFunctionCall);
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

bool allDigits(std::string_view text) {
  // Not find_first_not_of: that looks each byte up in the list of ten, and every record asks.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view trimBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace kunnat::runtime
