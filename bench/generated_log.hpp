// SPDX-License-Identifier: GPL-3.0-or-later
// The 100 MB log of CR LF records that the item reader benchmarks read.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kunnat::bench {

inline constexpr std::size_t generatedLogBytes = 100u * 1000u * 1000u;

// Writes the log to path (at least generatedLogBytes, in whole 1 MiB blocks of records).
inline void writeGeneratedLog(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  for (int i = 0; block.size() < (1u << 20); ++i) {
    char line[96];
    const int length = std::snprintf(line, sizeof line,
                                     "%06d%04dOH%dABC     59 59  14SSB  %d%02d Kunta numero %d\r\n",
                                     100000 + i % 900000, i % 2400, i % 10, i % 10, i % 60, i);
    block.append(line, static_cast<std::size_t>(length));
  }
  for (std::size_t written = 0; written < generatedLogBytes; written += block.size()) out << block;
}

}  // namespace kunnat::bench
