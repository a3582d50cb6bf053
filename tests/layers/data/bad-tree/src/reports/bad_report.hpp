#pragma once
#include "platform/tty/tty_session.hpp"
#include "loading/loaders.hpp"
