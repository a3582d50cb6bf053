// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-terminal pair for the tests of the terminal edge: the program's side (slave) to hand to
// the code under test, and the terminal's side (master) to type on and to read what was sent.
// It starts nothing; running a binary on one is the end-to-end harness's business.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace kunnat::support {

class PseudoTerminal {
 public:
  // Opens the pair with the modes a fresh terminal has (cooked, echoing); master and slave stay
  // -1 when that fails. The master does not block.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Sends bytes as the terminal's keyboard would.
  void type(std::string_view bytes) const;
  // Everything the program's side has written so far (waits up to 50 ms for more each time).
  std::string output() const;
  // The modes the program's side has now.
  termios modes() const;

  int master = -1;
  int slave = -1;
  // The modes at the opening.
  termios original{};
};

}  // namespace kunnat::support
