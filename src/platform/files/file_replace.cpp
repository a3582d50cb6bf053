// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/file_replace.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/ending_signals.hpp"

namespace kunnat::platform {

namespace {

// The signals that end the program are held while the file is written and renamed, so that an
// interrupt comes after the rename or after the temporary file is gone, never between.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    const sigset_t ending = endingSignalSet();
    pthread_sigmask(SIG_BLOCK, &ending, &previous_);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  // Puts back the saved mask rather than unblocking the set, so a signal the caller had already
  // blocked stays blocked.
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

}  // namespace

std::string resolvedTarget(const std::string& path) {
  // lstat looks at the link itself, where stat would follow it. A link that realpath cannot
  // resolve falls through to the path as given.
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string target = real;
      std::free(real);
      return target;
    }
  }
  return path;
}

std::string folderOf(const std::string& target) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? "." : folder.string();
}

mode_t newFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void replaceFile(const std::string& target, std::string_view bytes, mode_t mode,
                 const FileWriter& write) {
  // Declared first and so destroyed last: the signals stay held until the temporary file is
  // renamed or removed, on a throw too.
  const EndingSignalsHeld held;
  const std::string folder = folderOf(target);
  // In the target's own folder, since rename cannot cross file systems. mkostemp writes the real
  // name over the X's in place.
  std::string temporary =
      folder + "/." + std::filesystem::path(target).filename().string() + ".XXXXXX";
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) {
    const int error = errno;
    throw FileReplaceFailure(error, false, folder + ": " + std::strerror(error));
  }
  const auto fail = [&](const char* step) {
    // Saved before close and unlink can change errno. The lambda always throws, so no step after a
    // failed one runs.
    const int error = errno;
    ::close(descriptor);
    ::unlink(temporary.c_str());
    throw FileReplaceFailure(error, true, temporary + ": " + step + ": " + std::strerror(error));
  };
  // mkostemp creates the file as 0600; fchmod sets the mode exactly, untouched by the umask.
  if (::fchmod(descriptor, mode) != 0) fail("mode");
  // A write may take only part: 4 of 10 bytes leaves 6, from offset 4. Empty input skips the loop
  // and makes an empty file.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of 0 sets no errno, so one is supplied for the message.
      if (wrote == 0) errno = EIO;
      fail("write");
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Synced before the rename, so that the target's name never stands for bytes not yet on disk.
  if (::fsync(descriptor) != 0) fail("sync");
  if (::close(descriptor) != 0) {
    // Not through fail, which would close the descriptor a second time.
    const int error = errno;
    ::unlink(temporary.c_str());
    throw FileReplaceFailure(error, true, temporary + ": close: " + std::strerror(error));
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw FileReplaceFailure(error, true, target + ": " + std::strerror(error));
  }
}

}  // namespace kunnat::platform
