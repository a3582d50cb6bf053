// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built binary once with its standard streams in files, for the tests and benches that
// check what it writes and how it ends. Not for the screen (pty_harness runs it under a terminal).
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kunnat::support {

struct ProgramRun {
  std::vector<std::string> arguments{};
  // The bytes on standard input.
  std::string keys{};
  // Set in the order given on top of the test's own environment.
  std::vector<std::pair<std::string, std::string>> environment{};
  // Where standard output goes (then not read back); empty: a file of the run's own.
  std::filesystem::path outPath{};
  // The largest file the program may write.
  rlim_t fileSizeLimit = RLIM_INFINITY;
};

struct ProgramResult {
  std::string out, err;
  // The exit status; -1 when it did not exit (a signal).
  int status = -1;
  long peakKib = 0;
};

// Runs KUNNAT_BINARY in folder, its standard streams in hidden files there that are removed
// again afterwards. A binary that cannot be started exits with 127.
ProgramResult runProgram(const std::filesystem::path& folder, ProgramRun run);

}  // namespace kunnat::support
