// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/output/output_device.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kunnat::runtime {

void printText(OutputDevice& device, std::string_view text, bool lineEnd) {
  const int length = static_cast<int>(text.size());
  const int position = device.position();
  // At width 80 and position 78, two characters still fit but three start a new line. At position
  // 0 no line is ended, since a text wider than the device would only gain an empty line.
  if (position > 0 && length > device.width() - position) device.endLine();
  for (const char c : text) device.putByte(static_cast<std::uint8_t>(c));
  if (lineEnd) device.endLine();
}

void printNumber(OutputDevice& device, float value) {
  printText(device, floatText(value) + ' ', false);
}

void tabTo(OutputDevice& device, std::int16_t n) {
  // Columns count from 1 and wrap at the width: at width 80, n = 85 gives target 4, and n below 1
  // gives 0.
  const int target = (std::max<int>(n, 1) - 1) % device.width();
  int position = device.position();
  if (target < position) {
    device.endLine();
    position = 0;
  }
  for (; position < target; ++position) device.putByte(' ');
}

Text floatText(float value) {
  // Also catches negative zero, which prints without its sign; the digit trimming below relies on
  // a nonzero digit.
  if (value == 0.0f) return " 0";
  Text sign = std::signbit(value) ? "-" : " ";
  if (!std::isfinite(value)) return sign + (std::isnan(value) ? "NaN" : "Inf");

  // The exact decimal expansion of the float, so that rounding looks at the true eighth digit.
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%.120e", std::fabs(static_cast<double>(value)));
  const std::string expansion(buffer);
  const auto ePos = expansion.find('e');
  std::string digits = expansion.substr(0, 1) + expansion.substr(2, ePos - 2);
  // 123 expands to 1.23e+02, giving the digits 123 and exponent 3.
  int exponent = std::stoi(expansion.substr(ePos + 1)) + 1;  // value = 0.d1d2... x 10^exponent

  const bool roundUp = digits[7] >= '5';
  digits.resize(7);
  if (roundUp) {
    int i = 6;
    // The float nearest 0.01 is 0.0099999997..., whose seven nines all carry: the digits become
    // 1000000 and the exponent goes from -2 to -1, printing .01.
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  const int k = static_cast<int>(digits.size());

  // k - exponent is the number of decimals. Plain notation needs at most seven of them and at most
  // seven digits before the point, so 1234567 stays plain while 10000000 becomes 1E+07.
  if (exponent <= 7 && k - exponent <= 7) {
    if (exponent <= 0) return sign + "." + std::string(-exponent, '0') + digits;
    Text text = sign + digits.substr(0, std::min(k, exponent));
    if (k < exponent) text += std::string(exponent - k, '0');
    if (k > exponent) text += "." + digits.substr(exponent);
    return text;
  }
  Text text = sign + digits.substr(0, 1);
  if (k > 1) text += "." + digits.substr(1);
  // One less than exponent, because here the point stands after the first digit instead of before
  // it.
  const int shown = exponent - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", shown < 0 ? '-' : '+', std::abs(shown));
  return text + tail;
}

}  // namespace kunnat::runtime
