#pragma once
#include <termios.h>
#include <string>
#include "terminal/output/screen.hpp"
