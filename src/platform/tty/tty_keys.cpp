// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tty/tty_keys.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kunnat::platform {

using runtime::Clock;
using runtime::KeyDecoder;
using runtime::KeyDecoderOptions;
using runtime::Text;

namespace {

constexpr std::size_t readBlock = 4096;
// At most this many keys wait decoded: the rest of a paste waits in the terminal's own input
// queue, which holds the writer back, so memory stays bounded and nothing typed is lost.
constexpr std::size_t keysWaitingAtMost = 4096;
// The terminal is read again once the keys waiting are down to this: one read for many keys.
constexpr std::size_t keysWaitingToReadAgain = keysWaitingAtMost / 2;

bool readableNow(int fd) {
  pollfd entry{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && entry.revents != 0;
}

// The erase character the terminal's line was set up with: the terminal emulator, the console or
// ssh set it to match the Backspace key. What it means for the keys is the decoder's to say.
KeyDecoderOptions withBackspaceByte(int fd, KeyDecoderOptions options) {
  termios mode{};
  if (!options.backspaceByte && ::tcgetattr(fd, &mode) == 0) {
    options.backspaceByte = static_cast<char>(mode.c_cc[VERASE]);
  }
  return options;
}

}  // namespace

TtyKeySource::TtyKeySource(int inputFd, int resizeFd, Clock& clock, KeyDecoderOptions options,
                           std::function<void(bool)> useKeyboardProtocol, KeyGate* gate,
                           std::function<void(int)> cursorStyleReported)
    : inputFd_(inputFd),
      resizeFd_(resizeFd),
      clock_(clock),
      decoder_(withBackspaceByte(inputFd, std::move(options))),
      useKeyboardProtocol_(std::move(useKeyboardProtocol)),
      gate_(gate),
      cursorStyleReported_(std::move(cursorStyleReported)) {}

std::optional<Text> TtyKeySource::next(bool block) {
  for (;;) {
    readAvailable();
    // Before the resize that may end the notice: these keys were typed while it stood.
    if (gate_ != nullptr && gate_->screenHidden()) dropDecoded();
    if (resizeWaiting()) {
      if (block) drainResize();
      return Text{};
    }
    std::optional<Text> keyText = takeDecoded();
    if (keyText || ended_) return keyText;
    if (!block) return Text{};
    if (waitForInput()) return Text{};
  }
}

std::optional<Text> TtyKeySource::takeDecoded() {
  if (std::optional<Text> keyText = decoder_.take(clock_.now())) return keyText;
  // At the end nothing more can follow a pending Esc: resolve it now.
  if (ended_) return decoder_.take(KeyDecoder::TimePoint::max());
  return std::nullopt;
}

void TtyKeySource::dropDecoded() {
  int count = 0;
  while (takeDecoded()) ++count;
  if (count > 0) gate_->keysDropped(count);
}

void TtyKeySource::discardWaiting() {
  decoder_.clear();
  ::tcflush(inputFd_, TCIFLUSH);
}

void TtyKeySource::beforeLastKey() {
  lastKeyAsked_ = true;
  if (keyboardProtocolOn_) useKeyboardProtocol_(false);
  keyboardProtocolOn_ = false;
}

void TtyKeySource::readAvailable() {
  if (decoder_.keysWaiting() > keysWaitingToReadAgain) return;
  // The terminal's fd stays blocking (the shell shares it); poll says when a read will not wait.
  char buffer[readBlock];
  while (!ended_ && readableNow(inputFd_)) {
    // A byte is at most one key. At the bound a sequence begun is still read to its end, a byte
    // at a time: left half read, its Esc would time out before the rest is read.
    const std::size_t waiting = decoder_.keysWaiting();
    const std::size_t room = waiting < keysWaitingAtMost
                                 ? std::min(sizeof buffer, keysWaitingAtMost - waiting)
                                 : std::size_t{decoder_.midSequence()};
    if (room == 0) return;
    ssize_t count = ::read(inputFd_, buffer, room);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return;
    // 0 is the end of input; EIO is a hung-up terminal.
    if (count <= 0) {
      ended_ = true;
      return;
    }
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(count)), clock_.now());
    if (useKeyboardProtocol_ && !keyboardProtocolOn_ && !lastKeyAsked_ &&
        decoder_.keyboardProtocolOffered()) {
      keyboardProtocolOn_ = true;
      useKeyboardProtocol_(true);
    }
    if (cursorStyleReported_ && !cursorStyleTold_ && decoder_.cursorStyleReported()) {
      cursorStyleTold_ = true;
      cursorStyleReported_(*decoder_.cursorStyleReported());
    }
    if (static_cast<std::size_t>(count) < room) return;
  }
}

bool TtyKeySource::waitForInput() {
  int timeout = -1;
  if (std::optional<KeyDecoder::TimePoint> due = decoder_.deadline()) {
    auto remaining = *due - clock_.now();
    // Rounded up: waking a little early would only wait again.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    timeout = ms < 0 ? 0 : static_cast<int>(ms);
  }
  pollfd entries[2] = {{inputFd_, POLLIN, 0}, {resizeFd_, POLLIN, 0}};
  int ready = ::poll(entries, 2, timeout);
  if (ready <= 0) return false;  // the deadline, or a signal: the caller looks again
  if (entries[1].revents & POLLIN) {
    drainResize();
    return true;
  }
  if (entries[1].revents != 0) resizeFd_ = -1;  // closed or broken: watching it would only spin
  return false;
}

bool TtyKeySource::resizeWaiting() {
  if (resizeFd_ < 0) return false;
  pollfd entry{resizeFd_, POLLIN, 0};
  if (::poll(&entry, 1, 0) <= 0) return false;
  if (entry.revents & POLLIN) return true;
  resizeFd_ = -1;  // closed or broken, as in waitForInput
  return false;
}

void TtyKeySource::drainResize() {
  char drain[64];
  while (readableNow(resizeFd_) && ::read(resizeFd_, drain, sizeof drain) > 0) {
  }
}

}  // namespace kunnat::platform
