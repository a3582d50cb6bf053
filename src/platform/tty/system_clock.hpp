// SPDX-License-Identifier: GPL-3.0-or-later
// The real clock behind the Clock seam: steady time, and sleeping that the wall clock cannot upset.
#pragma once

#include <thread>

#include "runtime/console.hpp"

namespace kunnat::platform {

class SystemClock : public runtime::Clock {
 public:
  std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
  void sleepFor(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
};

}  // namespace kunnat::platform
