// SPDX-License-Identifier: GPL-3.0-or-later
// Text: a byte string of code page 437 characters, and the functions that cut, trim and compare it.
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

// The ASCII letters a to z in capitals; every other byte as it is.
constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string asciiUpper(std::string_view text);
// Same length and the same bytes once the ASCII letters are in capitals. Inline: the ADIF reader
// compares every field name with it.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}
// Whether the text is not empty and all of it ASCII digits. Inline, as trimBlanks: the loads ask
// both of several fields of every record.
inline bool allDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}
// The text without the blanks (spaces) at its start and its end.
inline std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace kunnat::runtime
