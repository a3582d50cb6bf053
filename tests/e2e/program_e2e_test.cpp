// SPDX-License-Identifier: GPL-3.0-or-later
// The real binary as a user meets it: on a terminal of 80x25 read back through libvterm, with keys
// as a terminal sends them, and with keys piped in and screens read as text frames. Most cases are
// scenarios in a table: a fixture, a key script in readable form, what the screen shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "e2e/pty_harness.hpp"
#include "support/fakes.hpp"
#include "support/loopback_listener.hpp"
#include "support/sanitizers.hpp"
#include "support/temp_tree.hpp"

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Settings = std::vector<std::pair<std::string, std::string>>;
// Changes the test's copy of the example data before the program starts.
using Fixture = std::function<void(const fs::path& folder)>;

// A file that cannot be opened gives an empty text, so a check for a PDF's first bytes fails on a
// missing file too.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The text with every "{folder}" in it made the folder's path.
std::string inFolder(std::string text, const fs::path& folder) {
  constexpr std::string_view mark = "{folder}";
  for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
    text.replace(at, mark.size(), folder.string());
  return text;
}

// Settings in this process's environment, for the runs of the binary while it lives; what they
// were comes back after.
class ScopedSettings {
 public:
  explicit ScopedSettings(const Settings& settings) {
    for (const auto& [name, value] : settings) {
      const char* was = getenv(name.c_str());
      saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;
  ~ScopedSettings() {
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
      if (saved->second) {
        setenv(saved->first.c_str(), saved->second->c_str(), 1);
      } else {
        unsetenv(saved->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs the binary with keys piped in and standard output captured; gives the output and status.
// The keys and what comes out are kept in folder, which is the current folder too unless
// workingDirectory names another.
std::pair<std::string, int> runPiped(const fs::path& folder, const std::string& keys,
                                     std::string* errors = nullptr,
                                     const std::string& binary = KUNNAT_BINARY,
                                     const fs::path& workingDirectory = {}) {
  const fs::path in = folder / "keys.bin";
  const fs::path out = folder / "screens.txt";
  const fs::path err = folder / "errors.txt";
  std::ofstream(in, std::ios::binary) << keys;
  const pid_t child = fork();
  if (child == 0) {
    const fs::path cwd = workingDirectory.empty() ? folder : workingDirectory;
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int input = open(in.c_str(), O_RDONLY);
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(input, 0);
    dup2(output, 1);
    dup2(error, 2);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (errors) *errors = fileText(err);
  return {fileText(out), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// A frame ends with a form feed and a line feed. For "A\f\nB\f\n" the loop takes A at 0, goes on
// at 3, takes B and stops at 6, the size of the text. Empty output gives no frames and passes the
// check for a remainder.
std::vector<std::string> framesOf(const std::string& text) {
  std::vector<std::string> frames;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\f\n", start)) != std::string::npos; start = end + 2) {
    frames.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "output after the last frame";
  return frames;
}

// One step of a scenario on the terminal: after a pause or a change of size, keys typed as a
// script; then what the screen shows: `shows` on `row` (0: anywhere), and the cursor.
struct Step {
  std::chrono::milliseconds pause{0};
  std::optional<std::pair<int, int>> resize{};  // rows, columns
  std::string keys{};
  int row = 0;
  std::string shows{};
  enum class Match { within, start, whole } match = Match::within;
  std::optional<bool> cursorShown{};
};

// The program started on the example data (changed by the fixture) with the settings, the menu
// waited for, then the steps; the last of them ends the program, which gives the terminal back.
struct Scenario {
  const char* name;
  Settings settings{};
  Fixture fixture{};
  std::vector<Step> steps{};
  // Checks on the folder once the program has ended.
  Fixture afterwards{};
  // A shell command run before the program, which it then becomes (`exec`).
  const char* shellFirst = nullptr;
};

// A run with keys piped in: what its frames hold and lack, its status, and its standard error
// (`errors` the whole of it, `errorsHold` a part; "{folder}" stands for the folder).
struct PipedScenario {
  const char* name;
  Settings settings{};
  Fixture fixture{};
  std::string keys{};
  std::vector<std::string> shows{};
  std::vector<std::string> lacks{};
  int status = 0;
  std::optional<std::string> errors{};
  std::string errorsHold{};
  Fixture afterwards{};
};

// Whether the screen shows what the step expects.
bool stepShown(const PtyHarness& run, const Step& step) {
  if (step.row == 0) return run.screenText().find(step.shows) != std::string::npos;
  const std::string row = run.rowText(step.row);
  switch (step.match) {
    case Step::Match::start:
      return row.starts_with(step.shows);
    case Step::Match::whole:
      return row == step.shows;
    case Step::Match::within:
      break;
  }
  return row.find(step.shows) != std::string::npos;
}

// A working folder with the example data, so that the tests may add files of their own.
class ProgramE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("kunnat-e2e-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    freshFolder();
    // Data files are looked for in the current folder alone, whatever this machine has installed.
    setenv("XDG_DATA_HOME", (folder / "no-data-home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder / "no-data-dirs").c_str(), 1);
  }
  void TearDown() override {
    fs::remove_all(folder);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
  }
  void freshFolder() {
    fs::remove_all(folder);
    fs::copy(KUNNAT_EXAMPLES, folder);
  }

  PtyOptions options(Settings environment = {}) {
    PtyOptions o;
    o.workingDirectory = folder.string();
    o.environment = std::move(environment);
    return o;
  }
  static void expectCleanExit(PtyHarness& run) {
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value()) << run.screenText();
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(run.modesAsAtStart());
  }
  static bool menuShown(PtyHarness& run) { return run.waitForText(23, "versio 02-92"); }
  static bool screenShows(PtyHarness& run, std::string_view text) {
    return run.waitFor(
        [text](const PtyHarness& h) { return h.screenText().find(text) != std::string::npos; });
  }

  void play(const Scenario& scenario) {
    SCOPED_TRACE(scenario.name);
    freshFolder();
    if (scenario.fixture) scenario.fixture(folder);
    PtyOptions startWith = options(scenario.settings);
    std::string program = KUNNAT_BINARY;
    if (scenario.shellFirst) {
      startWith.arguments = {"-c", std::string(scenario.shellFirst) + " && exec " + program};
      program = "/bin/sh";
    }
    PtyHarness run(program, startWith);
    ASSERT_TRUE(menuShown(run)) << run.screenText();
    for (const Step& step : scenario.steps) {
      SCOPED_TRACE(step.keys + " | " + step.shows);
      if (step.pause.count() > 0) run.settle(step.pause);
      if (step.resize) run.resize(step.resize->first, step.resize->second);
      run.send(xtermKeys(step.keys));
      if (!step.shows.empty()) {
        ASSERT_TRUE(run.waitFor([&step](const PtyHarness& h) { return stepShown(h, step); }))
            << run.screenText();
      }
      if (step.cursorShown) {
        EXPECT_EQ(run.cursorVisible(), *step.cursorShown);
      }
    }
    expectCleanExit(run);
    if (scenario.afterwards) scenario.afterwards(folder);
  }

  void play(const PipedScenario& scenario) {
    SCOPED_TRACE(scenario.name);
    freshFolder();
    if (scenario.fixture) scenario.fixture(folder);
    const ScopedSettings settings(scenario.settings);
    std::string errors;
    const auto [text, status] = runPiped(folder, xtermKeys(scenario.keys), &errors);
    EXPECT_EQ(status, scenario.status);
    for (const std::string& shown : scenario.shows)
      EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const std::string& lacked : scenario.lacks)
      EXPECT_EQ(text.find(lacked), std::string::npos) << lacked << "\n" << text;
    if (scenario.errors) {
      EXPECT_EQ(errors, inFolder(*scenario.errors, folder));
    }
    EXPECT_NE(errors.find(scenario.errorsHold), std::string::npos) << errors;
    if (scenario.afterwards) scenario.afterwards(folder);
  }

  // Set anew by SetUp for each test; runPiped also keeps its key and output files here.
  fs::path folder;
};

constexpr auto wholeRow = Step::Match::whole;
constexpr auto rowStart = Step::Match::start;
const Step exitKey{.keys = "5"};

void removeDistrict7(const fs::path& folder) { fs::remove(folder / "OHC7.DAT"); }
void emptyPaper(const fs::path& folder) { std::ofstream(folder / "paperi.prn").close(); }

TEST_F(ProgramE2e, ScenariosOnTheTerminal) {
  const Scenario scenarios[] = {
      {.name = "a path typed with editing keys shows on the menu",
       .steps = {{.keys = "1",
                  .row = 10,
                  .shows = "Lognorm fileen nimi (muista polku)?",
                  .cursorShown = true},
                 // Backspace as the terminal sends it (127), Left, Del, Home, Ins, and ä.
                 {.keys = "lokk<Bs>i.txtX<Left><Del><Home><Ins>./\xc3\xa4/",
                  .row = 10,
                  .shows = "? ./\xc3\xa4/loki.txt"},
                 {.keys = "<Left><Left><Del><Del><Enter>",
                  .row = 5,
                  .shows = " Lognorm tiedosto ./loki.txt"},
                 exitKey}},
      {.name = "the help screen shows the Finnish letters, and any key goes back",
       .steps = {{.keys = "4", .row = 18, .shows = "73's de Tavo, RAVIK"},
                 {.row = 5,
                  .shows = "      Jos k\xc3\xa4yt\xc3\xa4t SULMA:n LOGNORM lokiohjelmaa "
                           "kuntaty\xc3\xb6skentelyyn, ja",
                  .match = wholeRow},
                 {.keys = "<Up>", .row = 8, .shows = "1 = Polku"},
                 exitKey}},
      {.name = "Ctrl-C in an entry ends by the break sequence",
       .steps = {{.keys = "1abc<Left><Left>", .row = 10, .shows = "? abc"},
                 {.keys = "<Ctrl-C>", .row = 10, .shows = "? abc*Break*"},
                 {.row = 11, .shows = "Hit any key to return to system"},
                 {.pause = 700ms, .keys = "q"}}},
      {.name = "the listing pages through the district and counts",
       .steps = {{.keys = "1loki.txt<Enter>2", .row = 10, .shows = "Piirinumero >"},
                 // A letter is ignored, the digit goes on.
                 {.keys = "x6", .shows = ">>>> Jatkuu...<<<<"},
                 {.row = 1, .shows = "601", .match = rowStart},
                 {.row = 19, .shows = "620", .match = rowStart},
                 {.keys = "<Enter>", .row = 1, .shows = "621", .match = rowStart},
                 {.keys = "<Enter><Enter><Enter>", .shows = "Workittuja kuntia yht. "},
                 {.keys = "<Enter>", .row = 23, .shows = "versio 02-92"},
                 {.row = 5,
                  .shows = "                    Lognorm tiedosto loki.txt",
                  .match = wholeRow},
                 exitKey}},
      {.name = "a missing district file keeps the path, a missing log restarts",
       .fixture = removeDistrict7,
       .steps = {{.keys = "1ei-ole.txt<Enter>27",
                  .row = 10,
                  .shows = "Tiedostoa 'OHC7.DAT' Ei l\xc3\xb6ydy"},
                 {.row = 20, .shows = "<< Enter >>"},
                 {.keys = "<Enter>", .row = 5, .shows = "Lognorm tiedosto ei-ole.txt"},
                 {.keys = "26", .row = 10, .shows = "Tiedostoa 'ei-ole.txt' Ei l\xc3\xb6ydy"},
                 {.keys = " ", .row = 23, .shows = "versio 02-92"},
                 {.row = 5, .shows = "                    Lognorm tiedosto", .match = wholeRow},
                 exitKey}},
      {.name = "the printed sheet goes to the printer file",
       .settings = {{"KUNNAT_PRINTER", "paperi.prn"}},
       .fixture = emptyPaper,
       .steps = {{.keys = "1loki.txt<Enter>30", .row = 10, .shows = "Lokilehden otsikko ?"},
                 {.keys = "Ahvenanmaa<Enter>", .row = 10, .shows = "Printteri valmis"},
                 {.keys = "k", .row = 23, .shows = "versio 02-92"},
                 exitKey},
       .afterwards =
           [](const fs::path& at) {
             const std::string bytes = fileText(at / "paperi.prn");
             EXPECT_EQ(bytes.substr(0, 39), std::string(23, ' ') + "Ahvenanmaa\r\n\r\n\r\n");
             EXPECT_NE(bytes.find("    Date      Time  Call            Snt   Rcd   MHz   Mode  "
                                  "OHC\r\n"),
                       std::string::npos);
             EXPECT_EQ(bytes.find('\f'), std::string::npos);
             EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
           }},
      {.name = "a printer fault is shown and the menu comes back",
       .settings = {{"KUNNAT_PRINTER", "/dev/full"}},
       .steps = {{.keys = "1loki.txt<Enter>30<Enter>K",
                  .row = 10,
                  .shows = " Printterivirhe: Out of paper"},
                 {.keys = "<Enter>", .row = 23, .shows = "versio 02-92"},
                 {.row = 5,
                  .shows = "                    Lognorm tiedosto loki.txt",
                  .match = wholeRow},
                 exitKey}},
      // A printer file that meets the file-size limit is a printer fault, not the end of the
      // program.
      {.name = "the file-size limit on the printer file is a printer fault",
       .settings = {{"KUNNAT_PRINTER", "paperi.prn"}},
       .fixture = emptyPaper,
       .steps = {{.keys = "1loki.txt<Enter>30", .row = 10, .shows = "Lokilehden otsikko ?"},
                 {.keys = "Ahvenanmaa<Enter>k", .shows = " Printterivirhe: Device I/O error"},
                 {.keys = "<Enter>", .row = 23, .shows = "versio 02-92"},
                 exitKey},
       .afterwards = [](const fs::path& at) { EXPECT_EQ(fs::file_size(at / "paperi.prn"), 1024u); },
       .shellFirst = "ulimit -f 2"},
      {.name = "a too small terminal asks for more room and keeps the state",
       .steps = {{.keys = "4", .row = 18, .shows = "RAVIK"},
                 {.resize = std::pair{20, 70}, .shows = "80 x 25"},
                 {.resize = std::pair{25, 80}, .row = 18, .shows = "73's de Tavo, RAVIK"},
                 {.keys = "<Enter>5"}}},
  };
  for (const Scenario& scenario : scenarios) play(scenario);
}

// A spooler that takes the connection and never answers: a listening socket that nobody accepts
// on, whose connections the system completes all the same.
TEST_F(ProgramE2e, SpoolerThatNeverAnswersIsAPrinterFaultAndTheMenuComesBack) {
  const LoopbackListener listener;
  if (!listener.reachable()) GTEST_SKIP() << "no loopback interface";
  play(Scenario{.name = "a spooler that never answers",
                .settings = {{"KUNNAT_PRINTER", "queue:kunnattest"},
                             {"KUNNAT_PRINTER_TIMEOUT", "1"},
                             {"CUPS_SERVER", listener.address()}},
                .steps = {{.keys = "1loki.txt<Enter>30<Enter>K",
                           .row = 10,
                           .shows = " Printterivirhe: Device timeout"},
                          {.keys = "<Enter>", .row = 23, .shows = "versio 02-92"},
                          exitKey}});
}

// A value a setting does not take ends the program before it takes the terminal: one line, and
// status 2. Each setting's values are the platform's settings test.
TEST_F(ProgramE2e, ABadSettingIsOneLineBeforeTheTerminalIsTaken) {
  const struct {
    Settings settings;
    const char* line;
  } cases[] = {
      {{{"KUNNAT_PAPER", "a5"}}, "kunnat: KUNNAT_PAPER: 'a5' is not one of a4, letter\r\n"},
      {{{"KUNNAT_CONFIRMED", "card"}},
       "kunnat: KUNNAT_CONFIRMED: 'card' is not a comma-separated list of qsl, lotw, eqsl or "
       "any\r\n"},
  };
  for (const auto& c : cases) {
    PtyHarness run(KUNNAT_BINARY, options(c.settings));
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value()) << run.screenText();
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    EXPECT_EQ(run.output(), c.line);
    EXPECT_TRUE(run.modesAsAtStart());
  }
}

const char* const confirmedLog =
    "<EOH><CALL:5>OH6AA<NOTES:3>601<QSL_RCVD:1>Y<EOR>\r\n"
    "<CALL:5>OH6BB<NOTES:3>602<LOTW_QSL_RCVD:1>V<EOR>\r\n"
    "<CALL:5>OH6CC<NOTES:3>603<QSL_RCVD:1>N<EOR>\r\n";
void writeConfirmedLog(const fs::path& folder) {
  std::ofstream(folder / "vahvistetut.adi", std::ios::binary) << confirmedLog;
}
void writeOwnFieldLog(const fs::path& folder) {
  std::ofstream(folder / "oma.adi", std::ios::binary)
      << "<CALL:5>OH6FI<NOTES:3>699<APP_OMA_KUNTA:3>670<QSO_DATE:8>20240101<EOR>\r\n";
}

TEST_F(ProgramE2e, ScenariosWithPipedKeys) {
  const PipedScenario scenarios[] = {
      {.name = "input used up in an entry is an error",
       .keys = "1abc",
       .status = 1,
       .errorsHold = "Input past end of file"},
      {.name = "a missing district file is told on standard error with every folder looked in",
       .fixture = removeDistrict7,
       .keys = "1loki.txt<Enter>27 5",
       .shows = {"Tiedostoa 'OHC7.DAT' Ei l\xc3\xb6ydy"},
       .errors = "kunnat: OHC7.DAT: not found in ., {folder}/no-data-home/kunnat, "
                 "{folder}/no-data-dirs/kunnat\n"},
      {.name = "a KUNNAT_ name that is no setting is told after the end",
       .settings = {{"KUNNAT_PAPPER", "a4"}},
       .keys = "5",
       .errors = "kunnat: KUNNAT_PAPPER is not a setting; ignored\n"},
      {.name = "a drive letter in small is no setting: its name is told",
       .settings = {{"KUNNAT_DRIVE_c", "/tmp"}},
       .keys = "5",
       .errors = "kunnat: KUNNAT_DRIVE_c is not a setting; ignored (drive letters are capitals: "
                 "KUNNAT_DRIVE_C)\n"},
      {.name = "control bytes of a refused value are shown, C1 included",
       .settings = {{"LC_ALL", "C.UTF-8"},
                    {"KUNNAT_PAPER",
                     "\x1b[2J\xc2\x9b"
                     "1m\x9b"}},
       .keys = "5",
       .status = 2,
       .errors = "kunnat: KUNNAT_PAPER: '\\x1b[2J\\xc2\\x9b1m\\x9b' is not one of a4, letter\n"},
      {.name = "KUNNAT_ADIF_FIELD names the field of the number",
       .settings = {{"KUNNAT_ADIF_FIELD", "app_oma_kunta"}},
       .fixture = writeOwnFieldLog,
       .keys = "1oma.adi<Enter>26<Enter><Enter><Enter>5",
       .shows = {"670  Sein\xc3\xa4joki               OH6FI          010124"}},
      {.name = "without it NOTES holds 699, no municipality",
       .fixture = writeOwnFieldLog,
       .keys = "1oma.adi<Enter>26<Enter><Enter><Enter>5",
       .lacks = {"OH6FI"}},
      // Only confirmed contacts count: an ADIF log's confirmations decide; an old log has none,
      // which is told after the program ends.
      {.name = "every contact counts",
       .settings = {{"KUNNAT_CONFIRMED", ""}},
       .fixture = writeConfirmedLog,
       .keys = "1vahvistetut.adi<Enter>26<Enter><Enter><Enter>5",
       .shows = {"Workittuja kuntia yht.  3  kpl"},
       .errors = ""},
      {.name = "only those with a card count",
       .settings = {{"KUNNAT_CONFIRMED", "QSL"}},
       .fixture = writeConfirmedLog,
       .keys = "1vahvistetut.adi<Enter>26<Enter><Enter><Enter>5",
       .shows = {"Workittuja kuntia yht.  1  kpl"},
       .errors = ""},
      {.name = "those with a card or LoTW count",
       .settings = {{"KUNNAT_CONFIRMED", "qsl,lotw"}},
       .fixture = writeConfirmedLog,
       .keys = "1vahvistetut.adi<Enter>26<Enter><Enter><Enter>5",
       .shows = {"Workittuja kuntia yht.  2  kpl"},
       .errors = ""},
      {.name = "the old log's contacts count when confirmations do not matter",
       .settings = {{"KUNNAT_CONFIRMED", ""}},
       .keys = "1loki.txt<Enter>26<Enter><Enter><Enter>5",
       .shows = {"Workittuja kuntia yht. "},
       .lacks = {"Workittuja kuntia yht.  0  kpl"},
       .errors = ""},
      {.name = "an old log has no confirmed contacts",
       .settings = {{"KUNNAT_CONFIRMED", "any"}},
       .keys = "1loki.txt<Enter>26<Enter><Enter><Enter>5",
       .shows = {"Workittuja kuntia yht.  0  kpl"},
       .errors = "kunnat: KUNNAT_CONFIRMED: loki.txt is not an ADIF log and records no "
                 "confirmations\n"},
      {.name = "printer faults are told on standard error once the program ends",
       .settings = {{"KUNNAT_PRINTER", "/nonexistent/lp0"}},
       .keys = "1loki.txt<Enter>30<Enter>K<Enter>30<Enter>K<Enter>5",
       .shows = {"Printterivirhe: Device unavailable"},
       .errors = "kunnat: printer /nonexistent/lp0: No such file or directory\n"
                 "kunnat: printer /nonexistent/lp0: No such file or directory\n"},
      {.name = "a PDF printer does not replace a file that is not a PDF",
       .settings = {{"KUNNAT_PRINTER", "pdf:loki.txt"}},
       .keys = "1loki.txt<Enter>30<Enter>K<Enter>5",
       .errors = "kunnat: printer pdf:loki.txt: loki.txt exists and is not a PDF, so it is not "
                 "replaced\n",
       .afterwards =
           [](const fs::path& at) {
             EXPECT_EQ(fileText(at / "loki.txt"), fileText(KUNNAT_EXAMPLES "/loki.txt"));
           }},
  };
  for (const PipedScenario& scenario : scenarios) play(scenario);
}

// A paste far larger than the keys kept decoded: the terminal holds the rest, memory stays small,
// and the keys still act in order (the last one, 5, ends the program).
TEST_F(ProgramE2e, AHugePasteCostsLittleMemoryAndItsKeysActInOrder) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  run.send(std::string(std::size_t{1} << 20, 'x') + "5");
  expectCleanExit(run);
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  // Decoded whole, 1 MiB of keys took 38 MB.
  if (!underAddressSanitizer) {
    EXPECT_LT(children.ru_maxrss, 16 * 1024) << "kB";
  }
}

// Frames that cannot be written end the program at once: never a run nobody sees.
TEST_F(ProgramE2e, AScreenThatCannotBeWrittenEndsTheProgram) {
  enum class Out { full, closed, readerGone };
  const struct {
    Out out;
    const char* told;
  } cases[] = {
      {Out::full, "kunnat: write error: No space left on device\n"},
      {Out::closed, "kunnat: write error: Bad file descriptor\n"},
      {Out::readerGone, "kunnat: write error: Broken pipe\n"},
  };
  std::ofstream(folder / "keys.bin") << "1loki.adi\r26\r5";
  for (const auto& c : cases) {
    if (c.out == Out::full && !fs::exists("/dev/full")) continue;
    int gone[2];
    ASSERT_EQ(pipe(gone), 0);
    close(gone[0]);
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      dup2(open("keys.bin", O_RDONLY), 0);
      dup2(open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      if (c.out == Out::full) dup2(open("/dev/full", O_WRONLY), 1);
      if (c.out == Out::closed) close(1);
      if (c.out == Out::readerGone) dup2(gone[1], 1);
      // As a shell starts it: SIGPIPE at its default.
      signal(SIGPIPE, SIG_DFL);
      execl(KUNNAT_BINARY, KUNNAT_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(gone[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << c.told;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.told;
    EXPECT_EQ(fileText(folder / "errors.txt"), c.told);
  }
}

// A screen cannot be drawn on a terminal that cannot address its cursor: refused before anything
// is sent to it. With keys and screen redirected, TERM does not matter.
TEST_F(ProgramE2e, ATerminalThatCannotAddressTheCursorIsRefused) {
  PtyHarness run(KUNNAT_BINARY, options({{"TERM", "dumb"}}));
  const std::optional<int> status = run.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_EQ(run.output(),
            "kunnat: the terminal TERM=dumb names cannot move its cursor; run kunnat in one that "
            "can, or with its keys and screen redirected\r\n");
  EXPECT_TRUE(run.modesAsAtStart());
  const ScopedSettings dumb(Settings{{"TERM", "dumb"}});
  EXPECT_EQ(runPiped(folder, "5").second, 0);
}

TEST_F(ProgramE2e, MenuInItsColoursThenExitGivesTheTerminalBack) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  EXPECT_EQ(run.rowText(1), "                  ***   Selvomakarti     ( RAVIK ) ***");
  EXPECT_EQ(run.rowText(8), "                   1 = Polku lognorm tiedostolle");
  EXPECT_EQ(run.rowText(5), "                    Lognorm tiedosto");
  const CellLook text = run.cellColours(1, 30);
  EXPECT_EQ(text.foreground.index, 7);
  EXPECT_EQ(text.background.index, 0);
  EXPECT_FALSE(
      run.cellColours(24, 80).background.isDefault);  // black even where nothing is written
  const CellLook label = run.cellColours(5, 20);
  EXPECT_EQ(label.foreground.index, 8);
  EXPECT_EQ(label.background.index, 7);
  EXPECT_EQ(run.cellColours(5, 38).background.index, 0);
  EXPECT_FALSE(run.cursorVisible());

  run.send(xtermKeys("x<F1>"));  // ignored keys
  run.send("5");
  expectCleanExit(run);
}

TEST_F(ProgramE2e, MenuThroughOtherTerminalDescriptions) {
  for (const char* term : {"linux", "screen", "tmux-256color", "vt100", "unknown-terminal"}) {
    PtyHarness run(KUNNAT_BINARY, options({{"TERM", term}}));
    ASSERT_TRUE(menuShown(run)) << term << "\n" << run.screenText();
    EXPECT_EQ(run.rowText(10), "                   2 = Workitut kunnat ruudulle") << term;
    if (std::string_view(term) != "vt100") {  // the one without colours
      EXPECT_FALSE(run.cellColours(24, 1).background.isDefault) << term;
      EXPECT_FALSE(run.cellColours(5, 25).background.isDefault) << term;
      EXPECT_NE(run.cellColours(5, 25).background.index, run.cellColours(1, 1).background.index)
          << term;
    }
    run.send("4");
    ASSERT_TRUE(run.waitForText(5, "Jos k\xc3\xa4yt\xc3\xa4t")) << term << "\n" << run.screenText();
    run.send(xtermKeys("<Enter>5"));
    expectCleanExit(run);
  }
}

// While the notice stands, the user cannot see what a key would do: each one is dropped with a
// bell, and the screen comes back as it was.
TEST_F(ProgramE2e, NoKeyActsWhileTheWindowIsTooSmall) {
  const struct {
    const char* what;
    const char* toReach;
    const char* shown;
    const char* typedSmall;
  } cases[] = {
      {"the menu", "", "versio 02-92", "45"},
      {"the path entry", "1abc", "? abc", "x<Enter>"},
      {"the listing", "1loki.txt<Enter>26", ">>>> Jatkuu...<<<<", " <Enter>"},
      {"the missing log's notice", "1ei-ole.txt<Enter>26", "Ei l\xc3\xb6ydy", " 5"},
      {"the help screen", "4", "73's de Tavo, RAVIK", "<Enter>5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyHarness run(KUNNAT_BINARY, options());
    ASSERT_TRUE(menuShown(run));
    run.send(xtermKeys(c.toReach));
    ASSERT_TRUE(screenShows(run, c.shown)) << run.screenText();
    run.settle();
    const std::string before = run.screenText();
    const int row = run.cursorRow();
    const int column = run.cursorColumn();
    const bool visible = run.cursorVisible();
    const int bells = run.bells();

    run.resize(20, 60);
    ASSERT_TRUE(screenShows(run, "80 x 25")) << run.screenText();
    run.send(xtermKeys(c.typedSmall));
    const int typed = static_cast<int>(keyScript(c.typedSmall).size());
    EXPECT_TRUE(run.waitFor([&](const PtyHarness& h) { return h.bells() == bells + typed; }))
        << run.bells() - bells << " bells";
    run.resize(25, 80);
    EXPECT_TRUE(run.waitFor([&](const PtyHarness& h) { return h.screenText() == before; }))
        << run.screenText();
    run.settle();
    EXPECT_EQ(run.screenText(), before);
    EXPECT_EQ(run.cursorVisible(), visible);
    if (visible) {
      // A hidden cursor's cell is nowhere to be seen, and a repaint may leave it elsewhere.
      EXPECT_EQ(run.cursorRow(), row);
      EXPECT_EQ(run.cursorColumn(), column);
    }
    EXPECT_EQ(run.bells(), bells + typed);
    EXPECT_FALSE(run.waitForExit(std::chrono::milliseconds(100)).has_value()) << "still running";
  }
}

// Every catchable signal whose default ends the process, faults sent with kill(2) included.
TEST_F(ProgramE2e, EveryEndingSignalGivesTheTerminalBackAndEndsByThatSignal) {
  // The limit is set in the test's own process; the programs it starts inherit it through fork and
  // exec.
  const rlimit noCore{0, 0};  // the signals that dump core leave nothing behind
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
  const int signals[] = {SIGHUP,  SIGINT,    SIGQUIT,  SIGILL,       SIGTRAP, SIGABRT,
                         SIGBUS,  SIGFPE,    SIGUSR1,  SIGSEGV,      SIGUSR2, SIGALRM,
                         SIGTERM, SIGSTKFLT, SIGXCPU,  SIGVTALRM,    SIGPROF, SIGIO,
                         SIGPWR,  SIGSYS,    SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  // A signal ends the program for good, so each one gets a run of its own. SIGRTMIN and SIGRTMAX
  // are known only at run time, which is why the list is not constexpr.
  for (const int signal : signals) {
    SCOPED_TRACE(std::string("signal ") + std::to_string(signal) + " " + strsignal(signal));
    PtyHarness run(KUNNAT_BINARY, options());
    ASSERT_TRUE(menuShown(run));
    run.send("1half");  // in the middle of an entry, with the cursor shown
    ASSERT_TRUE(run.waitForText(10, "? half"));
    // Without this, the same check after the signal would prove nothing: it has to be false while
    // the program holds the terminal and true once it is gone.
    EXPECT_FALSE(run.modesAsAtStart());
    // Marks where the output stood before the signal, so that the reset sequences looked for below
    // are those written on the way out and not ones from the start.
    const std::size_t before = run.output().size();
    kill(run.pid(), signal);
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value());
    // An ordinary exit with some status is not enough: the parent has to see a death by this very
    // signal, as a shell does when it tells why a program ended.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
    EXPECT_TRUE(run.modesAsAtStart());
    EXPECT_TRUE(run.cursorVisible());
    EXPECT_EQ(run.rowText(10), "") << "the alternate screen is left";
    const std::string restore = run.output().substr(before);
    for (const char* reset : {"\x1b[>4m", "\x1b[?1036r", "\x1b[?1l", "\x1b[?1049l"}) {
      EXPECT_NE(restore.find(reset), std::string::npos) << "key modes, keypad, screen";
    }
  }
}

TEST_F(ProgramE2e, AStopAndContinueTakesTheTerminalBackAndRedraws) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  kill(run.pid(), SIGSTOP);
  run.resetModes();  // as the shell leaves the terminal while the program is stopped
  const std::size_t before = run.output().size();
  kill(run.pid(), SIGCONT);
  ASSERT_TRUE(run.waitFor([before](const PtyHarness& h) {
    return h.output().find("versio 02-92", before) != std::string::npos;
  })) << "no repaint after the continue";
  EXPECT_FALSE(run.modesAsAtStart());
  run.send("4");  // one key, no Enter: the terminal is raw again
  ASSERT_TRUE(run.waitForText(18, "73's de Tavo, RAVIK")) << run.screenText();

  // A stop the system discards (this test's process group is orphaned) must not leave the
  // terminal handed back either.
  kill(run.pid(), SIGTSTP);
  run.settle();
  EXPECT_FALSE(run.modesAsAtStart());
  run.send(xtermKeys("<Enter>"));
  ASSERT_TRUE(menuShown(run));
  run.send("5");
  expectCleanExit(run);
}

TEST_F(ProgramE2e, PipedKeysGiveTextFramesOfEveryScreen) {
  const auto [text, status] = runPiped(folder, xtermKeys("1loki.txt<Enter>4x5"));
  EXPECT_EQ(status, 0);
  const std::vector<std::string> frames = framesOf(text);
  ASSERT_EQ(frames.size(), 5u) << text;  // menu, entry, menu with the path, help, menu
  std::string menu;
  menu += "                  ***   Selvomakarti     ( RAVIK ) ***\n";
  menu += "                 ======================================\n\n\n";
  menu += "                    Lognorm tiedosto\n\n\n";
  menu += "                   1 = Polku lognorm tiedostolle\n\n";
  menu += "                   2 = Workitut kunnat ruudulle\n\n";
  menu += "                   3 = Loki paperille\n\n";
  menu += "                   4 = Pieni helppi\n\n";
  menu += "                   5 = Exit\n\n\n\n\n\n\n";
  menu += std::string(59, ' ') + "versio 02-92\n\n\n";
  EXPECT_EQ(frames[0], menu);
  EXPECT_NE(frames[2].find("Lognorm tiedosto loki.txt\n"), std::string::npos);
  EXPECT_NE(frames[3].find("Jos k\xc3\xa4yt\xc3\xa4t"), std::string::npos);
}

TEST_F(ProgramE2e, PipedListingShowsEveryPage) {
  const auto [text, status] =
      runPiped(folder, xtermKeys("1loki.txt<Enter>26<Enter><Enter><Enter><Enter><Enter>5"));
  EXPECT_EQ(status, 0);
  const std::vector<std::string> frames = framesOf(text);
  ASSERT_GE(frames.size(), 8u);
  int pages = 0;
  for (const auto& frame : frames) pages += frame.find(">>>> Jatkuu...<<<<") != std::string::npos;
  EXPECT_EQ(pages, 4);
  EXPECT_NE(frames.back().find("Lognorm tiedosto loki.txt"), std::string::npos);
}

// The example log as an ADIF export shows and prints as the old log does: every district's
// listing, every page, and the sheet's bytes. Both go by one name without a suffix, so only the
// content tells them apart.
TEST_F(ProgramE2e, AdifExampleLogListsAndPrintsAsTheOldLog) {
  std::string keys = "1loki\r";
  for (char digit = '0'; digit <= '9'; ++digit) {
    keys += std::string("2") + digit + "\r\r\r\r\r";  // the largest districts have five pages
    keys += std::string("3") + digit + "Piiri " + digit + "\rK";
  }
  keys += "5";
  const auto runWith = [&](const char* log) {
    fs::copy_file(folder / log, folder / "loki", fs::copy_options::overwrite_existing);
    const fs::path paper = folder / "paperi.prn";
    std::ofstream(paper, std::ios::trunc).close();
    const ScopedSettings printer(Settings{{"KUNNAT_PRINTER", paper.string()}});
    const auto [text, status] = runPiped(folder, keys);
    EXPECT_EQ(status, 0) << log;
    return std::pair{text, fileText(paper)};
  };
  const auto [oldFrames, oldSheets] = runWith("loki.txt");
  const auto [adifFrames, adifSheets] = runWith("loki.adi");
  EXPECT_GE(framesOf(adifFrames).size(), 50u);
  EXPECT_TRUE(adifFrames == oldFrames);  // too long to print whole
  EXPECT_TRUE(adifSheets == oldSheets);
  std::size_t heads = 0;
  for (std::size_t at = 0; (at = adifSheets.find("Date      Time", at)) != std::string::npos;
       ++at) {
    ++heads;
  }
  EXPECT_EQ(heads, 10u);
  // The contacts are there, the FT4 ones (a submode in ADIF) among them.
  EXPECT_NE(adifFrames.find("Workittuja kuntia yht.  44  kpl"), std::string::npos);
  EXPECT_NE(adifSheets.find("FT4"), std::string::npos);
  EXPECT_NE(adifSheets.find("06.05.23"), std::string::npos);
}

// Installed as a package installs it, the program finds its data files from an empty home folder;
// the log path typed stays a path of its own.
TEST_F(ProgramE2e, InstalledDataFilesAreFoundFromAnyFolder) {
  const fs::path root = folder / "destdir";
  const std::string install = "DESTDIR='" + root.string() + "' '" KUNNAT_CMAKE "' --install '" +
                              KUNNAT_BUILD_DIR "' --prefix /usr >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  const fs::path home = folder / "home";
  fs::create_directories(home);
  const fs::path share = root / "usr/share";
  ASSERT_TRUE(fs::exists(share / "kunnat/OHC6.DAT"));
  const auto listing = [](const std::string& frames) {
    std::string pages;
    for (const std::string& frame : framesOf(frames)) {
      if (frame.find("Jatkuu") != std::string::npos ||
          frame.find("Workittuja") != std::string::npos)
        pages += frame;
    }
    return pages;
  };
  const std::string keys = "26\r\r\r\r\r5";

  unsetenv("XDG_DATA_HOME");
  setenv("XDG_DATA_DIRS", share.c_str(), 1);
  const ScopedSettings inHome(Settings{{"HOME", home.string()}});
  std::string errors;
  const auto [installed, status] =
      runPiped(folder, "1" + (share / "kunnat/loki.adi").string() + "\r" + keys, &errors,
               (root / "usr/bin/kunnat").string(), home);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors, "");
  EXPECT_NE(installed.find("601  Alah\xc3\xa4rm\xc3\xa4"), std::string::npos) << installed;
  EXPECT_NE(installed.find("Workittuja kuntia yht.  70  kpl"), std::string::npos) << installed;
  // The same listing as from the example folder itself.
  const auto [fromExamples, examplesStatus] = runPiped(folder, "1loki.adi\r" + keys);
  EXPECT_EQ(listing(installed), listing(fromExamples));

  // The user's own file comes first; a log path is not looked for in the data folders.
  fs::create_directories(home / ".local/share/kunnat");
  std::ofstream(home / ".local/share/kunnat/OHC6.DAT", std::ios::binary) << "601Oma kunta\r\n*\r\n";
  const auto [own, ownStatus] =
      runPiped(folder, "1loki.adi\r26 5", &errors, (root / "usr/bin/kunnat").string(), home);
  EXPECT_NE(own.find("Tiedostoa 'loki.adi' Ei l\xc3\xb6ydy"), std::string::npos) << own;
  const auto [ownListing, listingStatus] =
      runPiped(folder, "1" + (share / "kunnat/loki.adi").string() + "\r26 5", &errors,
               (root / "usr/bin/kunnat").string(), home);
  EXPECT_NE(ownListing.find("601  Oma kunta"), std::string::npos) << ownListing;
}

// The text in out stays empty when the caller chose where standard output goes; -1 stands for an
// end by a signal.
struct ArgumentRun {
  std::string out, err;
  int status = -1;
};

// Runs the binary with arguments, standard output to `outPath` (a file of the test's own when
// empty).
ArgumentRun runWithArguments(std::vector<std::string> arguments, std::string outPath = {}) {
  const fs::path folder = fs::temp_directory_path() / ("kunnat-args-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path out = outPath.empty() ? folder / "out.txt" : fs::path(outPath);
  const fs::path err = folder / "err.txt";
  const pid_t child = fork();
  if (child == 0) {
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output, 1);
    dup2(error, 2);
    // execv takes pointers to changeable characters but does not write through them, so the cast
    // is harmless. The list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(KUNNAT_BINARY)};
    // The pointers lead into the strings of arguments, which this function owns by value, so they
    // stay good until execv replaces the process.
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(KUNNAT_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const auto contents = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  // The files are read before the folder is removed. An output named by the caller is not read
  // back: reading /dev/full would give zero bytes without end.
  ArgumentRun run{outPath.empty() ? contents(out) : "", contents(err),
                  WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  fs::remove_all(folder);
  return run;
}

TEST_F(ProgramE2e, APdfSheetIsWrittenWholeOrNotAtAll) {
  {
    const ScopedSettings printer(Settings{{"KUNNAT_PRINTER", "pdf:arkki.pdf"}});
    const auto [text, status] =
        runPiped(folder, xtermKeys("1loki.txt<Enter>30Ahvenanmaa<Enter>K5"));
    EXPECT_EQ(status, 0);
  }
  EXPECT_TRUE(fileText(folder / "arkki.pdf").starts_with("%PDF-"));

  // A district of two pages: no new-paper pause, since they go to one document; and a signal
  // while the sheet is made leaves either the whole PDF or none.
  std::string district;
  for (int i = 1; i <= 60; ++i)
    district += std::to_string(700 + i) + "Kunta " + std::to_string(i) + "\r\n";
  std::ofstream(folder / "OHC7.DAT", std::ios::binary) << district << "*\r\n";
  const auto leftovers = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find("kesken") != std::string::npos) names.push_back(name);
    }
    return names;
  };
  {
    const ScopedSettings printer(Settings{{"KUNNAT_PRINTER", "pdf:kaksi.pdf"}});
    const auto [text, status] =
        runPiped(folder, xtermKeys("1loki.txt<Enter>37Kaksi sivua<Enter>K5"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text.find("Laita uusi paperi"), std::string::npos);
  }
  FILE* info = popen(("pdfinfo '" + (folder / "kaksi.pdf").string() + "'").c_str(), "r");
  ASSERT_NE(info, nullptr);
  std::string pdfInfo;
  char buffer[256];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, info)) > 0;) pdfInfo.append(buffer, n);
  pclose(info);
  EXPECT_NE(pdfInfo.find("Title:           Kaksi sivua\n"), std::string::npos) << pdfInfo;
  EXPECT_NE(pdfInfo.find("Pages:           2\n"), std::string::npos)
      << "a page where the sheet asks for new paper: " << pdfInfo;

  PtyHarness run(KUNNAT_BINARY, options({{"KUNNAT_PRINTER", "pdf:kesken.pdf"}}));
  ASSERT_TRUE(menuShown(run));
  run.send(xtermKeys("1loki.txt<Enter>37Kesken<Enter>"));
  ASSERT_TRUE(run.waitForText(10, "Printteri valmis")) << run.screenText();
  run.send("K");
  kill(run.pid(), SIGINT);
  const std::optional<int> status = run.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  if (fs::exists(folder / "kesken.pdf")) {
    const std::string pdf = fileText(folder / "kesken.pdf");
    EXPECT_TRUE(pdf.starts_with("%PDF-") && pdf.find("%%EOF") != std::string::npos);
  }
}

// What a library writes to standard error while the program owns the terminal (here fontconfig,
// with no cache folder it may write: its own configuration names one under a file, so that it
// holds for root too) is held: the screen shows only the program's frames, and the messages come
// after the terminal is given back.
TEST_F(ProgramE2e, ALibrarysMessagesOnStandardErrorComeAfterTheExit) {
  std::ofstream(folder / "not-a-folder").close();
  std::ofstream(folder / "fonts.conf")
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir><cachedir>"
      << (folder / "not-a-folder" / "cache").string() << "</cachedir></fontconfig>\n";
  PtyHarness run(KUNNAT_BINARY, options({{"HOME", "/nonexistent"},
                                         {"FONTCONFIG_FILE", (folder / "fonts.conf").string()},
                                         {"KUNNAT_PRINTER", "pdf:arkki.pdf"}}));
  ASSERT_TRUE(menuShown(run));
  run.send(xtermKeys("1loki.txt<Enter>31Otsikko<Enter>"));
  ASSERT_TRUE(screenShows(run, "Printteri valmis")) << run.screenText();
  run.send("K");
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  EXPECT_EQ(run.screenText().find("Fontconfig"), std::string::npos) << run.screenText();
  EXPECT_EQ(run.rowText(1), "                  ***   Selvomakarti     ( RAVIK ) ***");
  EXPECT_TRUE(fileText(folder / "arkki.pdf").starts_with("%PDF-"));
  run.send("5");
  expectCleanExit(run);
  const std::string& output = run.output();
  const std::size_t givenBack = output.rfind("\x1b[?1049l");
  ASSERT_NE(givenBack, std::string::npos);
  EXPECT_EQ(output.find("Fontconfig"),
            output.find("Fontconfig error: No writable cache directories\r\n", givenBack));
}

TEST(ProgramArguments, HelpAndVersionAsDebianUsersExpect) {
  const ArgumentRun version = runWithArguments({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kunnat " KUNNAT_VERSION "\n");
  EXPECT_EQ(version.err, "");

  const ArgumentRun help = runWithArguments({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: kunnat", 0), 0u);
  for (const char* named :
       {"--report LOG", "--district D", "KUNNAT_PRINTER ", "KUNNAT_PRINTER_TIMEOUT",
        "KUNNAT_DRIVE_<letter>", "KUNNAT_ADIF_FIELD", "man kunnat"}) {
    EXPECT_NE(help.out.find(named), std::string::npos) << named;
  }
  // One line an option and a setting; the defaults, the ranges and the rules are the manual's.
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  for (const char* left : {"/dev/lp0", "3600", "1000", "OHC0.DAT"}) {
    EXPECT_EQ(help.out.find(left), std::string::npos) << left;
  }
  // What comes first decides, as with getopt.
  EXPECT_EQ(runWithArguments({"--version", "--x"}).out, version.out);
}

TEST(ProgramArguments, AWrongArgumentIsNamedBeforeTheUsage) {
  const struct {
    std::vector<std::string> arguments;
    std::string firstLine;
  } cases[] = {
      {{"--x"}, "kunnat: unrecognized option '--x'"},
      {{"-h"}, "kunnat: unrecognized option '-h'"},
      {{"loki.txt"}, "kunnat: extra operand 'loki.txt'"},
      {{"-", "--help"}, "kunnat: extra operand '-'"},
      // An operand is wrong wherever it stands, also after an option that answers at once.
      {{"--version", "extra"}, "kunnat: extra operand 'extra'"},
      {{"--help", "--", "x"}, "kunnat: extra operand 'x'"},
      // Several logs are one report; a value an option does not take is told by the option.
      {{"--report", "a.adi", "--district", "6", "b.adi", "--tsv=1"},
       "kunnat: option '--tsv' doesn't allow an argument"},
      {{"--report=a.adi", "--band", "3.5", "b.adi"},
       "kunnat: --band: '3.5' is not a comma-separated list of ADIF band names (80m, 2m)"},
  };
  for (const auto& c : cases) {
    const ArgumentRun run = runWithArguments(c.arguments);
    EXPECT_EQ(run.status, 2) << c.firstLine;
    EXPECT_EQ(run.out, "") << c.firstLine;
    EXPECT_EQ(run.err.rfind(c.firstLine + "\nUsage: kunnat", 0), 0u) << run.err;
    // The synopsis and a pointer to --help, not the whole help on every slip.
    EXPECT_TRUE(run.err.ends_with("\nTry 'kunnat --help' for more.\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 6) << run.err;
  }
}

TEST(ProgramArguments, AnAnswerThatCannotBeWrittenFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* argument : {"--help", "--version"}) {
    // A small answer may sit in a buffer until the program ends, so the failure can show up as
    // late as the final flush; it must still turn into status 1 and a message.
    const ArgumentRun run = runWithArguments({argument}, "/dev/full");
    EXPECT_EQ(run.status, 1) << argument;
    EXPECT_EQ(run.err, "kunnat: write error: No space left on device\n") << argument;
  }
}

}  // namespace
}  // namespace kunnat::support
