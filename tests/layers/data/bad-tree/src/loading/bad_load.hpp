#pragma once
#include "menu/program.hpp"
