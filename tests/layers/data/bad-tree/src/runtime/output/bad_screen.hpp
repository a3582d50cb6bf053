// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <termios.h>
#include <string>
#include "runtime/output/screen.hpp"
