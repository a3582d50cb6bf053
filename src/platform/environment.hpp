// SPDX-License-Identifier: GPL-3.0-or-later
// The process's settings as the platform edge reads them: main.cpp passes getenv, tests a fixed
// table. Only settingsFrom (platform/settings) ever looks one up.
#pragma once

#include <functional>

namespace kunnat::platform {

// Looks up a setting such as KUNNAT_DRIVE_C; nullptr when unset.
using Environment = std::function<const char*(const char*)>;

}  // namespace kunnat::platform
