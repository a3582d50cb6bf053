// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the item reader on a generated 100 MB log of CR LF records, read from a file in
// the temporary folder through the real host file path, and the peak memory of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "generated_log.hpp"
#include "platform/files/host_path.hpp"

namespace {

std::filesystem::path writeLog() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kunnat-bench-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) std::exit(1);
  close(fd);
  kunnat::bench::writeGeneratedLog(pattern);
  return pattern;
}

}  // namespace

int main() {
  const std::filesystem::path path = writeLog();
  const auto size = static_cast<double>(std::filesystem::file_size(path));

  const auto start = std::chrono::steady_clock::now();
  kunnat::platform::HostFiles files;
  kunnat::runtime::TextFile file = kunnat::runtime::openTextFile(files, path.string());
  std::size_t items = 0;
  std::size_t characters = 0;
  // As the log load reads: into one item's storage, since it keeps few of them.
  kunnat::runtime::Text item;
  while (kunnat::runtime::readItem(file, item)) {
    ++items;
    characters += item.size();
  }
  kunnat::runtime::closeTextFile(file);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::filesystem::remove(path);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("item reader: %.1f MB in %.3f s = %.0f MB/s, %zu items, %zu characters\n", size / 1e6,
              elapsed.count(), size / 1e6 / elapsed.count(), items, characters);
  std::printf("peak memory (ru_maxrss): %ld KiB\n", usage.ru_maxrss);
  return 0;
}
