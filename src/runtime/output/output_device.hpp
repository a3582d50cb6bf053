// SPDX-License-Identifier: GPL-3.0-or-later
// The item rules shared by the screen and the printer: a text item that does not fit in the rest of
// the line starts a new one, tabs move with blanks, numbers read with a leading and a trailing
// blank. The byte rules of each device live in its own class.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

// The line width of both devices, the screen and the printer.
constexpr int lineWidth = 80;

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Characters already on the current line, counted from 0.
  virtual int position() const = 0;
  virtual int width() const = 0;
  virtual void endLine() = 0;
  virtual void putByte(std::uint8_t byte) = 0;
};

void printText(OutputDevice& device, std::string_view text, bool lineEnd);
// Prints the number text and one blank, never with a line end.
void printNumber(OutputDevice& device, float value);
// Moves to column n (counted from 1) with blanks; below 1 acts as 1, above the width wraps.
void tabTo(OutputDevice& device, std::int16_t n);

// The number text of a single-precision value without its trailing blank:
// " 12", "-3", " .25", " 1E+07".
Text floatText(float value);

}  // namespace kunnat::runtime
