// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/tty/tty_session.hpp"
#include "loading/loaders.hpp"
