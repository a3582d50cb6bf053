// SPDX-License-Identifier: GPL-3.0-or-later
// Logs as they are met in use: files that say their size is 0 (every /proc file), a sparse log,
// and a log that a logging program appends to while reports run. Every run is bounded in time: one
// that does not end is killed, and fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sanitizers.hpp"
#include "support/temp_tree.hpp"

extern char** environ;

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Outcome {
  bool ended = false;  // within the time allowed
  int status = -1;
  std::string out, err;
};

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

// kunnat with the arguments in folder, without the caller's KUNNAT_ settings; killed when it has
// not ended within limit.
Outcome runKunnat(const fs::path& folder, std::vector<std::string> arguments,
                  std::chrono::milliseconds limit = 20s) {
  const fs::path out = folder / ".out";
  const fs::path err = folder / ".err";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    std::vector<std::string> settings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text = *entry;
      if (text.starts_with("KUNNAT_")) settings.emplace_back(text.substr(0, text.find('=')));
    }
    for (const std::string& name : settings) unsetenv(name.c_str());
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    std::vector<char*> argv{const_cast<char*>(KUNNAT_BINARY)};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(KUNNAT_BINARY, argv.data());
    _exit(127);
  }
  Outcome run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(1ms);
  }
  run.ended = true;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = contents(out);
  run.err = contents(err);
  return run;
}

// The worked column of each municipality of a --tsv report, by its number.
std::string worked(const std::string& tsv, std::string_view number) {
  std::istringstream lines(tsv);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream cellsOf(line);
    for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
    if (cells.size() > 3 && cells[1] == number) return cells[3];
  }
  return "(not in the report)";
}

const std::string municipalities = "601Kaskinen\r\n657Sein\x84joki\r\n*\r\n";
// A contact whose municipality is its STATE, 657; a record cut short in its STATE has NOTES left,
// which would count 601 instead.
const std::string contact = "<CALL:5>OH6RF <NOTES:3>601 <STATE:3>657 <EOR>\r\n";

TEST(LiveLogE2e, FilesThatSayTheirSizeIs0AreReadToTheirEndAndNoFurther) {
  TempTree tree;
  tree.write("OHC6.DAT", municipalities);
  for (const char* log : {"/proc/self/cmdline", "/proc/self/environ"}) {
    const Outcome run = runKunnat(tree.root(), {"--report", "--district", "6", log});
    EXPECT_TRUE(run.ended) << log;
    EXPECT_EQ(run.status, 0) << log << "\n" << run.err;
  }
  // A municipality file linked to such a file is read to its end too, as any other.
  TempTree linked;
  linked.write("loki.adi", contact);
  fs::create_symlink("/proc/self/environ", linked.root() / "OHC6.DAT");
  const Outcome run = runKunnat(linked.root(), {"--report", "--district", "6", "loki.adi"});
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(LiveLogE2e, ASparseLogIsReadPastItsHoles) {
  TempTree tree;
  tree.write("OHC6.DAT", municipalities);
  const fs::path log = tree.write("loki.adi", "<ADIF_VER:5>3.1.4<EOH>\r\n");
  fs::resize_file(log, std::uintmax_t{4} << 30);
  std::ofstream(log, std::ios::binary | std::ios::app) << contact;
  const Outcome run =
      runKunnat(tree.root(), {"--report", "--district", "6", "--tsv", "loki.adi"}, 60s);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(worked(run.out, "657"), "1") << run.out;
  EXPECT_EQ(run.err, "");
}

// A logging program appends contact after contact in pieces of 7 bytes while 200 reports run: a
// record is counted only once its <EOR> is there, so no report counts the half-written record's
// NOTES, and none loses the contact written before the reports began. (Under the sanitizers a run
// costs ten times as much; a fifth of the reports are enough to find what they find.)
TEST(LiveLogE2e, NoReportCountsARecordBeingWritten) {
  TempTree tree;
  tree.write("OHC6.DAT", municipalities);
  const fs::path log = tree.write("loki.adi", contact);
  std::atomic<bool> reporting = true;
  std::thread writer([&] {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    for (int records = 0; reporting && records < 20000; ++records) {
      for (std::size_t at = 0; at < contact.size(); at += 7) {
        out << contact.substr(at, 7) << std::flush;
        std::this_thread::sleep_for(20us);
      }
    }
  });
  int miscounts = 0;
  int unfinished = 0;
  const int reports = underAddressSanitizer ? 40 : 200;
  for (int report = 0; report < reports; ++report) {
    const Outcome run =
        runKunnat(tree.root(), {"--report", "--district", "6", "--tsv", "loki.adi"});
    const bool right = run.ended && run.status == 0 && worked(run.out, "601") == "0" &&
                       worked(run.out, "657") == "1";
    miscounts += right ? 0 : 1;
    unfinished += run.err.find("has no <EOR>") != std::string::npos ? 1 : 0;
    EXPECT_TRUE(right) << "report " << report << ":\n" << run.out << run.err;
    if (!right) break;
  }
  reporting = false;
  writer.join();
  EXPECT_EQ(miscounts, 0);
  // The writer was caught half way through a record, and it was said.
  EXPECT_GT(unfinished, 0);
}

}  // namespace
}  // namespace kunnat::support
