// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace kunnat::support {

namespace fs = std::filesystem;

namespace {

// Extra parentheses keep the first argument from being parsed as a function declaration; a file
// that cannot be opened gives an empty string.
std::string fileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

}  // namespace

ProgramResult runProgram(const fs::path& folder, ProgramRun run) {
  const fs::path in = folder / ".keys";
  const fs::path out = run.outPath.empty() ? folder / ".out" : run.outPath;
  const fs::path err = folder / ".err";
  // The temporary stream closes at the end of this statement, so the keys are in the file before
  // the child opens it.
  std::ofstream(in, std::ios::binary) << run.keys;
  const pid_t child = fork();
  if (child == 0) {
    // A relative outPath is taken from folder, since the child opens it after this step.
    if (chdir(folder.c_str()) != 0) _exit(126);
    dup2(open(in.c_str(), O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    for (const auto& [name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
    // Soft and hard limit are set alike and outlive execv. A program that writes past the limit
    // gets SIGXFSZ; if that kills it, the status below is -1.
    if (run.fileSizeLimit != RLIM_INFINITY) {
      const rlimit limit{run.fileSizeLimit, run.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(KUNNAT_BINARY)};
    for (std::string& a : run.arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(KUNNAT_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and gives its own resource usage in one call; on Linux ru_maxrss is in
  // KiB.
  wait4(child, &status, 0, &usage);
  // The files are read before they are removed below; a caller's outPath is neither read nor
  // removed.
  ProgramResult result{run.outPath.empty() ? fileText(out) : "", fileText(err),
                       WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
  fs::remove(in);
  if (run.outPath.empty()) fs::remove(out);
  fs::remove(err);
  return result;
}

}  // namespace kunnat::support
