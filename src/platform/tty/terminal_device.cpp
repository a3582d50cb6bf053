// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tty/terminal_device.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace kunnat::platform {

bool sameTerminal(int first, int second) {
  struct stat a {};
  struct stat b {};
  // st_rdev is the device a node stands for, not the node's own inode; a closed descriptor fails
  // isatty, giving false.
  return ::isatty(first) == 1 && ::isatty(second) == 1 && ::fstat(first, &a) == 0 &&
         ::fstat(second, &b) == 0 && a.st_rdev == b.st_rdev;
}

}  // namespace kunnat::platform
