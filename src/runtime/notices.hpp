// SPDX-License-Identifier: GPL-3.0-or-later
// Lines for standard error that the program collects while it owns the screen and that main.cpp
// tells once the terminal is given back: nothing may be written over the frames meanwhile.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kunnat::runtime {

class Notices {
 public:
  // Keeps a line (without "kunnat: " and without a line end), once: the same cause met again in a
  // later command is not told twice.
  void add(std::string line) {
    if (std::find(lines_.begin(), lines_.end(), line) == lines_.end())
      lines_.push_back(std::move(line));
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace kunnat::runtime
