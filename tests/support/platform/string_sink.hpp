// SPDX-License-Identifier: GPL-3.0-or-later
// A byte sink that keeps what it is given, with the terminal size a test sets: the terminal
// display's fake. Of the support, only this folder sees the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/tty/byte_sink.hpp"

namespace kunnat::support {

class StringSink : public platform::ByteSink {
 public:
  void write(std::string_view written) override { bytes.append(written); }
  std::optional<platform::TerminalSize> terminalSize() const override { return size; }
  std::string bytes;
  std::optional<platform::TerminalSize> size;
};

}  // namespace kunnat::support
