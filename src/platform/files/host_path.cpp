// SPDX-License-Identifier: GPL-3.0-or-later
// Typed paths to host files. The typed path is code page 437 text from the keyboard or a fixed name
// such as "OHC6.DAT"; files on disk are usually named in UTF-8 and in lower case, so each name
// along the path is looked up as typed first and then by a letter-case-blind scan of its folder.
// It only reads: nothing here creates, writes or waits on a file.
#include "platform/files/host_path.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "runtime/failure.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::platform {

using runtime::ByteSource;
using runtime::ErrorNumber;
using runtime::Failure;
using runtime::FileVersion;

namespace {

constexpr std::array<std::string_view, 9> deviceNames{"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                      "LPT1", "LPT2", "LPT3", "PIPE"};

using runtime::asciiUpper;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool hasDriveLetter(std::string_view typed) {
  return typed.size() >= 2 && asciiUpper(typed[0]) >= 'A' && asciiUpper(typed[0]) <= 'Z' &&
         typed[1] == ':';
}

bool namesDevice(std::string_view typed) {
  if (typed.size() < 5 || typed[4] != ':') return false;
  return std::any_of(deviceNames.begin(), deviceNames.end(), [&](std::string_view name) {
    return runtime::equalsIgnoringCase(typed.substr(0, name.size()), name);
  });
}

// Wildcards, control bytes and the characters a file name may not hold where these paths come
// from; a colon only right after a drive letter.
bool isValidPath(std::string_view typed) {
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const auto c = static_cast<unsigned char>(typed[i]);
    if (c < 32 || c == '*' || c == '?' || c == '<' || c == '>' || c == '|' || c == '"') {
      return false;
    }
    if (c == ':' && !(i == 1 && hasDriveLetter(typed))) return false;
  }
  return true;
}

// One code page 437 byte folded to a lower-case form: ASCII letters and the capitals of
// the Nordic letters and of é, ü.
unsigned char foldCp437(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  switch (c) {
    case 0x8E:
      return 0x84;  // Ä
    case 0x99:
      return 0x94;  // Ö
    case 0x8F:
      return 0x86;  // Å
    case 0x90:
      return 0x82;  // É
    case 0x9A:
      return 0x81;  // Ü
    default:
      return c;
  }
}

// The UTF-8 forms of those letters, as the second byte after 0xC3, to their folded 437 byte.
std::optional<unsigned char> foldUtf8Letter(unsigned char second) {
  switch (second) {
    case 0xA4:
    case 0x84:
      return 0x84;  // ä Ä
    case 0xB6:
    case 0x96:
      return 0x94;  // ö Ö
    case 0xA5:
    case 0x85:
      return 0x86;  // å Å
    case 0xA9:
    case 0x89:
      return 0x82;  // é É
    case 0xBC:
    case 0x9C:
      return 0x81;  // ü Ü
    default:
      return std::nullopt;
  }
}

std::string foldDiskName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == 0xC3 && i + 1 < name.size()) {
      if (const auto letter = foldUtf8Letter(static_cast<unsigned char>(name[i + 1]))) {
        folded.push_back(static_cast<char>(*letter));
        ++i;
        continue;
      }
    }
    folded.push_back(static_cast<char>(foldCp437(c)));
  }
  return folded;
}

std::string foldTypedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(foldCp437(static_cast<unsigned char>(c)));
  return folded;
}

std::vector<std::string> splitNames(std::string_view rest) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : rest) {
    if (isSeparator(c)) {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

std::string joined(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// The entry of folder that matches name but for letter case; the first in byte order when
// several do, so the choice never depends on the order the folder lists them in.
std::optional<std::string> findIgnoringCase(const std::string& folder, std::string_view name) {
  DIR* const dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (!sameNameIgnoringCase(name, entryName)) continue;
    if (!found || entryName < *found) found = std::string(entryName);
  }
  closedir(dir);
  return found;
}

// The error number for a failed stat() or open() of a name of the path; lastName: of its file,
// not of a folder on the way.
ErrorNumber errorNumberOf(int error, bool lastName) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EAGAIN:
    case ETXTBSY:
      return ErrorNumber::permissionDenied;
    case EISDIR:
    case ENXIO:
      return ErrorNumber::pathFileAccessError;
    case ENAMETOOLONG:
      return ErrorNumber::badFileName;
    case ENOTDIR:
    case ELOOP:
      return ErrorNumber::pathNotFound;
    default:
      return lastName ? ErrorNumber::fileNotFound : ErrorNumber::pathNotFound;
  }
}

class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(int fd) : fd_(fd) {}
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  ~FileByteSource() override { ::close(fd_); }

  std::size_t read(std::uint8_t* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, size);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno == EINTR) continue;
      // A lock held by another program shows as a read that would block or is refused.
      if (errno == EAGAIN || errno == EACCES || errno == EPERM) {
        throw Failure(ErrorNumber::permissionDenied);
      }
      throw Failure(ErrorNumber::pathFileAccessError);
    }
  }

  std::uint64_t skipHole() override {
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    if (here < 0) return 0;
    off_t data = ::lseek(fd_, here, SEEK_DATA);
    if (data < 0) {
      // ENXIO: no data after here, the rest of the file up to its size is hole. A file whose size
      // says less than what was read (every /proc file says 0) is read on to its real end.
      struct stat status {};
      if (errno != ENXIO || ::fstat(fd_, &status) != 0 || status.st_size <= here) return 0;
      data = ::lseek(fd_, status.st_size, SEEK_SET);
      if (data < 0) return 0;
    }
    if (data < here) {
      ::lseek(fd_, here, SEEK_SET);
      return 0;
    }
    return static_cast<std::uint64_t>(data - here);
  }

  std::optional<FileVersion> version() const override {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return std::nullopt;
    return FileVersion{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::uint64_t>(status.st_size), status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
  }

 private:
  int fd_;
};

// Why a folder cannot be looked in (not there, not a folder, not ours to search, a name too
// long) as an errno; 0 when it can.
int folderError(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return errno;
  if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  return ::access(folder.c_str(), X_OK) == 0 ? 0 : errno;
}

// Each name looked up in the folder the one before it named ("" for the current folder): as it is
// first, then without regard to letter case. The host path of the last; the failures of
// resolveHostPath.
std::string resolveNames(std::string folder, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool lastName = i + 1 == names.size();
    std::string candidate = joined(folder, names[i]);
    struct stat status {};
    if (::stat(candidate.c_str(), &status) != 0) {
      const int error = errno;
      const auto match = error == ENOENT ? findIgnoringCase(folder, names[i]) : std::nullopt;
      if (!match) throw Failure(errorNumberOf(error, lastName));
      candidate = joined(folder, *match);
      if (::stat(candidate.c_str(), &status) != 0) throw Failure(errorNumberOf(errno, lastName));
    }
    if (!lastName && !S_ISDIR(status.st_mode)) throw Failure(ErrorNumber::pathNotFound);
    folder = std::move(candidate);
  }
  return folder;
}

// The regular file at a host path.
std::unique_ptr<ByteSource> openResolved(const std::string& path) {
  // Looked at before opening, so a FIFO or a device is never opened at all.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    throw Failure(ErrorNumber::pathFileAccessError);
  }
  // O_NONBLOCK: should the name have become a FIFO since, the open still does not wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw Failure(errorNumberOf(errno, true));
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw Failure(ErrorNumber::pathFileAccessError);
  }
  return std::make_unique<FileByteSource>(fd);
}

}  // namespace

bool sameNameIgnoringCase(std::string_view typed, std::string_view onDisk) {
  return foldTypedName(typed) == foldDiskName(onDisk);
}

std::string resolveHostPath(std::string_view typed, const DriveFolders& drives) {
  if (typed.empty()) throw Failure(ErrorNumber::badFileNameOrNumber);
  if (namesDevice(typed) || !isValidPath(typed)) throw Failure(ErrorNumber::badFileName);

  std::string folder;
  std::string_view rest = typed;
  if (hasDriveLetter(typed)) {
    const auto found = drives.find(asciiUpper(typed[0]));
    if (found == drives.end() || found->second.empty()) throw Failure(ErrorNumber::pathNotFound);
    const std::string& drive = found->second;
    // The drive's folder is a folder of the path like any other: "D:" alone included. It was
    // there at the start, but may have gone since.
    struct stat status {};
    const bool exists = ::stat(drive.c_str(), &status) == 0;
    if (!exists || !S_ISDIR(status.st_mode)) {
      throw Failure(!exists && errno == EACCES ? ErrorNumber::permissionDenied
                                               : ErrorNumber::pathNotFound);
    }
    folder = drive;
    rest.remove_prefix(2);
  } else if (isSeparator(typed[0])) {
    folder = "/";
  }

  const std::vector<std::string> names = splitNames(rest);
  if (names.empty()) return folder.empty() ? "." : folder;
  return resolveNames(std::move(folder), names);
}

std::unique_ptr<ByteSource> openHostFile(std::string_view typed, const DriveFolders& drives) {
  return openResolved(resolveHostPath(typed, drives));
}

std::unique_ptr<ByteSource> HostFiles::open(std::string_view path) {
  return openHostFile(path, drives_);
}

std::unique_ptr<ByteSource> HostFiles::openDataFile(std::string_view name) {
  Failure notFound(ErrorNumber::fileNotFound);
  folderErrors_.assign(dataFolders_.size(), 0);
  for (std::size_t i = 0; i < dataFolders_.size(); ++i) {
    const std::string& folder = dataFolders_[i];
    // A folder that cannot be looked in sends the search on to the next, as a folder without the
    // file does.
    folderErrors_[i] = folderError(folder);
    if (folderErrors_[i] != 0) continue;
    try {
      return openResolved(resolveNames(folder == "." ? "" : folder, {std::string(name)}));
    } catch (const Failure& failure) {
      // A file there that cannot be read is the one meant.
      if (failure.number() != ErrorNumber::fileNotFound &&
          failure.number() != ErrorNumber::pathNotFound) {
        throw;
      }
      notFound = failure;
    }
  }
  throw notFound;
}

std::vector<std::string> HostFiles::searchedFolders() const {
  std::vector<std::string> folders = dataFolders_;
  for (std::size_t i = 0; i < folders.size() && i < folderErrors_.size(); ++i) {
    // A folder that is not there is told as plainly as one without the file.
    if (folderErrors_[i] != 0 && folderErrors_[i] != ENOENT) {
      folders[i] += " (" + std::string(std::strerror(folderErrors_[i])) + ")";
    }
  }
  return folders;
}

}  // namespace kunnat::platform
