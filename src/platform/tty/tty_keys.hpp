// SPDX-License-Identifier: GPL-3.0-or-later
// Keys from a terminal: reads what the terminal has sent, without waiting, into the key decoder,
// and blocks in poll() until a key, the decoder's Esc deadline or a resize when asked to wait.
// It does not set up the terminal's mode (raw, no echo) nor catch SIGWINCH; others do.
#pragma once

#include <functional>

#include "platform/tty/key_gate.hpp"
#include "runtime/console.hpp"
#include "runtime/keyboard/key_decoder.hpp"

namespace kunnat::platform {

class TtyKeySource : public runtime::KeySource {
 public:
  // inputFd: the terminal. resizeFd: readable after each SIGWINCH and continue (a self-pipe), or
  // -1; when it becomes readable while next() waits, it is drained and next() gives the empty
  // text, for the caller to repaint. Neither fd is owned. Unless the options say it, which byte
  // Backspace sends is taken from the terminal's erase character. useKeyboardProtocol, when set,
  // is called with true once the terminal has offered the kitty keyboard protocol, and with false
  // before the program's last key. gate, when given, is asked before each key is handed over.
  // cursorStyleReported, when set, is called once with the DECSCUSR shape the terminal reported
  // in answer to the cursor-style request (options.cursorStyleAsked).
  TtyKeySource(int inputFd, int resizeFd, runtime::Clock& clock, runtime::KeyDecoderOptions options,
               std::function<void(bool)> useKeyboardProtocol = {}, KeyGate* gate = nullptr,
               std::function<void(int)> cursorStyleReported = {});

  // Keys typed while nobody asks stay in the terminal's buffer until the next call. While the gate
  // says the screen is hidden, every key that comes is dropped and the gate told how many. A
  // resize or continue not yet seen comes before any key still waiting (the empty text; taken
  // only when blocking), so that the display knows the window's size first.
  std::optional<runtime::Text> next(bool block) override;
  // Drops the decoded keys and, by tcflush, what the terminal holds unread.
  void discardWaiting() override;
  bool interactive() const override { return true; }
  void beforeLastKey() override;

 private:
  void readAvailable();
  // Blocks until input, the Esc deadline or a signal; true when it was a resize or a continue.
  bool waitForInput();
  // The next key the decoder has ready, a pending Esc resolved once the input has ended.
  std::optional<runtime::Text> takeDecoded();
  // Drops every key the decoder has ready and tells the gate how many.
  void dropDecoded();
  bool resizeWaiting();
  void drainResize();

  int inputFd_;
  int resizeFd_;
  runtime::Clock& clock_;
  runtime::KeyDecoder decoder_;
  std::function<void(bool)> useKeyboardProtocol_;
  KeyGate* gate_;
  std::function<void(int)> cursorStyleReported_;
  bool keyboardProtocolOn_ = false;
  bool cursorStyleTold_ = false;
  bool lastKeyAsked_ = false;
  bool ended_ = false;
};

}  // namespace kunnat::platform
