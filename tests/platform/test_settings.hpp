// SPDX-License-Identifier: GPL-3.0-or-later
// An Environment over a fixed set of settings, for the settings table that reads them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/environment.hpp"

namespace kunnat::support {

inline platform::Environment settings(std::map<std::string, std::string> values) {
  auto shared = std::make_shared<const std::map<std::string, std::string>>(std::move(values));
  return [shared](const char* name) -> const char* {
    const auto found = shared->find(name);
    return found == shared->end() ? nullptr : found->second.c_str();
  };
}

}  // namespace kunnat::support
