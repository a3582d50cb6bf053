#pragma once
#include <termios.h>
#include <string>
#include "runtime/output/screen.hpp"
