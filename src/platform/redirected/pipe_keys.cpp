// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/redirected/pipe_keys.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kunnat::platform {

using runtime::Text;

namespace {

constexpr std::size_t readBlock = 4096;

bool isRegularFile(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

PipeKeySource::PipeKeySource(int fd) : fd_(fd), regularFile_(isRegularFile(fd)) {}

// An empty Text means that nothing is waiting yet, std::nullopt that the input has ended for good.
std::optional<Text> PipeKeySource::next(bool block) {
  if (taken_ == bytes_.size() && !fill(block)) {
    if (ended_) return std::nullopt;
    return Text{};
  }
  return Text(1, bytes_[taken_++]);
}

void PipeKeySource::discardWaiting() {
  bytes_.clear();
  taken_ = 0;
  // A pipe holds at most 64 KiB; past that, a writer that never stops is typing anew.
  constexpr int pipeBlocks = 16;
  // A file is drained to its end; a pipe gives up at most 16 blocks of 4096 bytes, 64 KiB.
  for (int blocks = 0; (regularFile_ || blocks < pipeBlocks) && fill(false); ++blocks) {
    bytes_.clear();
  }
}

bool PipeKeySource::fill(bool block) {
  if (ended_) return false;
  if (!block && !regularFile_) {
    pollfd entry{fd_, POLLIN, 0};
    int ready = ::poll(&entry, 1, 0);
    // Any other result goes on to the read, a hang-up included, so that read itself reports the
    // end or the error.
    if (ready == 0 || (ready < 0 && errno == EINTR)) return false;
  }
  char buffer[readBlock];
  ssize_t count;
  do {
    count = ::read(fd_, buffer, sizeof buffer);
  } while (count < 0 && errno == EINTR);
  // Not the end: ended_ stays false, so a later call can try again.
  if (count < 0 && errno == EAGAIN) return false;
  if (count <= 0) {
    ended_ = true;
    return false;
  }
  // The old block is overwritten, so callers come here only once its bytes are taken or dropped.
  bytes_.assign(buffer, static_cast<std::size_t>(count));
  taken_ = 0;
  return true;
}

}  // namespace kunnat::platform
