// The guard that takes the terminal over for the run and gives it back exactly as it was: raw
// keyboard input, the alternate screen, keypad mode, a hidden cursor, and on xterm-like terminals
// the extended key reports. It restores on destruction and also on SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, a crash and std::terminate. It draws nothing and reads no keys.
#pragma once

#include <memory>
#include <string>

#include "platform/tty/terminal_capabilities.hpp"

namespace kunnat::terminal {

class TtySession {
 public:
  // Takes over whichever of the two descriptors is a terminal; a descriptor that is a file or a
  // pipe is left alone. The capabilities are those the display uses (of TERM). Only one session
  // may exist at a time: the signal handlers restore the one that is active.
  TtySession(int inputFd, int outputFd, const TerminalCapabilities& capabilities);
  // As above with the capabilities of the TERM in the environment.
  TtySession(int inputFd, int outputFd);
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // Readable after each SIGWINCH; the key source polls it with the keyboard and, when it is
  // readable, calls drainResize() and then the display's handleResize().
  int resizeFd() const;
  void drainResize();

  // Gives the terminal back now; later calls, the destructor included, do nothing more. For a
  // fatal error path that is about to end the process without unwinding.
  void restore() noexcept;

  bool inputIsTerminal() const;
  bool outputIsTerminal() const;
  // True when output processing is off (one terminal for both directions).
  bool outputIsRaw() const;
  // True when the extended key reports (modifyOtherKeys) were asked of the terminal.
  bool extendedKeysRequested() const;

  // The bytes sent at the start and those sent to give the terminal back.
  const std::string& startBytes() const;
  const std::string& restoreBytes() const;

  // What the signal handlers reach: kept apart so the terminal modes stay out of this header.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kunnat::terminal
