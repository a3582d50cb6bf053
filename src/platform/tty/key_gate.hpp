// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal's key source asks before it hands a key over: whether the user can see what
// the key would do. The terminal display says no while the window is too small for the screen.
#pragma once

namespace kunnat::platform {

class KeyGate {
 public:
  virtual ~KeyGate() = default;
  // True while the screen cannot be shown: every key is dropped then.
  virtual bool screenHidden() const = 0;
  // Tells the user that count keys were just dropped.
  virtual void keysDropped(int count) = 0;
};

}  // namespace kunnat::platform
