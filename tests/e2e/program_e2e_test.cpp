// SPDX-License-Identifier: GPL-3.0-or-later
// The real binary as a user meets it: on a terminal of 80x25 read back through libvterm, with keys
// as a terminal sends them, and with keys piped in and screens read as text frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/pty_harness.hpp"
#include "support/loopback_listener.hpp"
#include "support/temp_tree.hpp"

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;

// A working folder with the example data, so that the tests may add files of their own.
class ProgramE2e : public ::testing::Test {
 protected:
  // The process number and the test's name keep tests that run at the same time in separate
  // folders. The old folder has to go first, because fs::copy with default options throws when a
  // target file is already there; the copy itself creates the folder.
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("kunnat-e2e-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::copy(KUNNAT_EXAMPLES, folder);
    // Data files are looked for in the current folder alone, whatever this machine has installed.
    setenv("XDG_DATA_HOME", (folder / "no-data-home").c_str(), 1);
    // Neither folder is ever created. Both names come back in the "not found in" message that the
    // missing district file's test compares word for word.
    setenv("XDG_DATA_DIRS", (folder / "no-data-dirs").c_str(), 1);
  }
  // Runs after a failed test too, so no folder stays behind and the tests outside this fixture
  // start without the two variables.
  void TearDown() override {
    fs::remove_all(folder);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
  }

  // The program starts inside the folder, so short names in the tests, such as loki.txt or
  // pdf:arkki.pdf, mean files of this test alone.
  PtyOptions options(std::vector<std::pair<std::string, std::string>> environment = {}) {
    PtyOptions o;
    o.workingDirectory = folder.string();
    o.environment = std::move(environment);
    return o;
  }
  // Call it once the ending key has been sent. A failed ASSERT leaves just this helper, before the
  // empty status is read, and the calling test goes on. The modes are compared too, since an exit
  // with status 0 may still leave the terminal raw.
  static void expectCleanExit(PtyHarness& run) {
    const std::optional<int> status = run.waitForExit();
    ASSERT_TRUE(status.has_value()) << run.screenText();
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(run.modesAsAtStart());
  }
  // Row 23 holds the lowest text of the menu's 25 rows, so it serves as the sign that the menu is
  // up; the same text also tells a return to the menu from the screen before it.
  static bool menuShown(PtyHarness& run) { return run.waitForText(23, "versio 02-92"); }
  // For texts whose row depends on the data, such as the prompt below a listing. The view is
  // captured as it is, so the caller's text has to live until the wait ends; the literals used
  // here do.
  static bool screenShows(PtyHarness& run, std::string_view text) {
    return run.waitFor(
        [text](const PtyHarness& h) { return h.screenText().find(text) != std::string::npos; });
  }

  // Set anew by SetUp for each test; runPiped also keeps its key and output files here.
  fs::path folder;
};

TEST_F(ProgramE2e, MenuInItsColoursThenExitGivesTheTerminalBack) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  EXPECT_EQ(run.rowText(1), "                  ***   Selvomakarti     ( RAVIK ) ***");
  EXPECT_EQ(run.rowText(8), "                   1 = Polku lognorm tiedostolle");
  EXPECT_EQ(run.rowText(5), "                    Lognorm tiedosto");
  // Rows and columns count from 1. Eighteen blanks, three stars and three blanks come first, so
  // column 30 falls inside the title's first word, which starts at column 25.
  const CellLook text = run.cellColours(1, 30);
  EXPECT_EQ(text.foreground.index, 7);
  EXPECT_EQ(text.background.index, 0);
  EXPECT_FALSE(
      run.cellColours(24, 80).background.isDefault);  // black even where nothing is written
  // The label's letters fill columns 21 to 36. Column 20 is the blank before them and already has
  // the label's colours, while column 38 must be back to the black ground.
  const CellLook label = run.cellColours(5, 20);
  EXPECT_EQ(label.foreground.index, 8);
  EXPECT_EQ(label.background.index, 7);
  EXPECT_EQ(run.cellColours(5, 38).background.index, 0);
  EXPECT_FALSE(run.cursorVisible());

  run.send("x\x1bOP");  // ignored keys: a letter and F1
  // Doubles as the check of the ignored keys: had the x or F1 opened another screen, the 5 would
  // not have ended the program from the menu.
  run.send("5");
  expectCleanExit(run);
}

// A fresh program runs for each TERM value, the last of them a name with no description to be
// found, so the fallback is covered as well.
TEST_F(ProgramE2e, MenuThroughOtherTerminalDescriptions) {
  for (const char* term : {"linux", "screen", "tmux-256color", "vt100", "unknown-terminal"}) {
    PtyHarness run(KUNNAT_BINARY, options({{"TERM", term}}));
    ASSERT_TRUE(menuShown(run)) << term << "\n" << run.screenText();
    EXPECT_EQ(run.rowText(10), "                   2 = Workitut kunnat ruudulle") << term;
    if (std::string_view(term) != "vt100") {  // the one without colours
      EXPECT_FALSE(run.cellColours(24, 1).background.isDefault) << term;
      EXPECT_FALSE(run.cellColours(5, 25).background.isDefault) << term;
      // The label is compared with the title's ground and not with a palette number, because
      // descriptions with different colour counts may pick different numbers for the same look.
      EXPECT_NE(run.cellColours(5, 25).background.index, run.cellColours(1, 1).background.index)
          << term;
    }
    // The help screen needs letters outside ASCII, so this also shows that UTF-8 goes out under
    // each description.
    run.send("4");
    ASSERT_TRUE(run.waitForText(5, "Jos k\xc3\xa4yt\xc3\xa4t")) << term << "\n" << run.screenText();
    run.send("\r5");
    expectCleanExit(run);
  }
}

TEST_F(ProgramE2e, PathTypedWithEditingKeysShowsOnTheMenu) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  run.send("1");
  ASSERT_TRUE(run.waitForText(10, "Lognorm fileen nimi (muista polku)?")) << run.screenText();
  EXPECT_TRUE(run.cursorVisible());
  // Backspace as the terminal sends it (127), Left, Del, Home, Ins and typed text, ä in UTF-8.
  run.send("lokk\x7fi.txtX\x1b[D\x1b[3~\x1b[H\x1b[2~./\xc3\xa4/");
  // Traced: lokk loses its last k and becomes loki.txtX; Left and Del remove the X; Home goes to
  // the start, and after Ins the four characters ./ä/ push loki.txt to the right instead of
  // overwriting it.
  ASSERT_TRUE(run.waitForText(10, "? ./\xc3\xa4/loki.txt")) << run.screenText();
  // The cursor stands on the l after the typed part. Two steps left put it on the ä, so the two
  // deletions take the ä and the slash and leave ./loki.txt; ä counts as one step although it is
  // two bytes.
  run.send("\x1b[D\x1b[D\x1b[3~\x1b[3~\r");
  ASSERT_TRUE(run.waitForText(5, " Lognorm tiedosto ./loki.txt")) << run.screenText();
  run.send("5");
  expectCleanExit(run);
}

// The screen is read back as UTF-8, where ä is the bytes C3 A4 and ö is C3 B6. Row 18 is awaited
// first, since it lies below the row that is then compared.
TEST_F(ProgramE2e, HelpScreenShowsTheFinnishLetters) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  run.send("4");
  ASSERT_TRUE(run.waitForText(18, "73's de Tavo, RAVIK")) << run.screenText();
  EXPECT_EQ(run.rowText(5),
            "      Jos k\xc3\xa4yt\xc3\xa4t SULMA:n LOGNORM lokiohjelmaa "
            "kuntaty\xc3\xb6skentelyyn, ja");
  run.send("\x1b[A");  // any key, Up included, goes back
  ASSERT_TRUE(run.waitForText(8, "1 = Polku"));
  run.send("5");
  expectCleanExit(run);
}

TEST_F(ProgramE2e, CtrlCInAnEntryEndsByTheBreakSequence) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  // The two Left keys put the cursor on the b. The break text must still follow the whole entry,
  // giving abc*Break* and not a*Break*, which an entry without cursor moves could not show.
  run.send("1abc\x1b[D\x1b[D");
  ASSERT_TRUE(run.waitForText(10, "? abc"));
  run.send("\x03");
  ASSERT_TRUE(run.waitForText(10, "? abc*Break*")) << run.screenText();
  // The closing line comes one row below the entry. The key sent afterwards is the one it asks
  // for.
  ASSERT_TRUE(run.waitForText(11, "Hit any key to return to system")) << run.screenText();
  run.settle(std::chrono::milliseconds(700));
  run.send("q");
  expectCleanExit(run);
}

TEST_F(ProgramE2e, ListingPagesThroughTheDistrictAndCounts) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  // One string walks through the screens: 1 opens the path entry, the return accepts it, and 2
  // asks for the district. The keys may arrive before the screens are drawn; they wait in the
  // terminal's input.
  run.send("1loki.txt\r2");
  ASSERT_TRUE(run.waitForText(10, "Piirinumero >")) << run.screenText();
  run.send("x6");  // a letter is ignored, the digit goes on
  ASSERT_TRUE(screenShows(run, ">>>> Jatkuu...<<<<")) << run.screenText();
  // Number 620 stands on row 19, so the rows are a list with gaps in its numbers and not a plain
  // count from 601. The next page then has to start at 621, with nothing lost or repeated at the
  // page turn.
  EXPECT_EQ(run.rowText(1).substr(0, 3), "601");
  EXPECT_EQ(run.rowText(19).substr(0, 3), "620");
  run.send("\r");
  // The old page stays on the screen until the repaint arrives, so the test waits for the new
  // first row; rfind from position 0 asks whether the row starts with 621.
  ASSERT_TRUE(run.waitFor([](const PtyHarness& h) { return h.rowText(1).rfind("621", 0) == 0; }))
      << run.screenText();
  run.send("\r\r\r");  // the district's other pages, the last with the count
  ASSERT_TRUE(screenShows(run, "Workittuja kuntia yht. ")) << run.screenText();
  // The last page waits for a key as well, and the path typed at the start must still be on the
  // menu afterwards.
  run.send("\r");
  ASSERT_TRUE(menuShown(run));
  EXPECT_EQ(run.rowText(5), "                    Lognorm tiedosto loki.txt");
  run.send("5");
  expectCleanExit(run);
}

TEST_F(ProgramE2e, MissingDistrictFileKeepsThePathAndMissingLogRestarts) {
  fs::remove(folder / "OHC7.DAT");
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  // Both files are missing here, the log and the list of district 7. The message names the
  // district file, so that one is tried before the log.
  run.send("1ei-ole.txt\r27");
  ASSERT_TRUE(run.waitForText(10, "Tiedostoa 'OHC7.DAT' Ei l\xc3\xb6ydy")) << run.screenText();
  ASSERT_TRUE(run.waitForText(20, "<< Enter >>"));
  // After a missing district file the menu comes back with the path still set, which is what lets
  // the next step go on without typing it again.
  run.send("\r");
  ASSERT_TRUE(run.waitForText(5, "Lognorm tiedosto ei-ole.txt")) << run.screenText();
  // District 6 has its file, so now the log is the one not found. Any key leaves this notice, here
  // a blank.
  run.send("26");
  ASSERT_TRUE(run.waitForText(10, "Tiedostoa 'ei-ole.txt' Ei l\xc3\xb6ydy")) << run.screenText();
  run.send(" ");
  ASSERT_TRUE(menuShown(run));
  // Row 5 is compared whole: the label without a path shows that the missing log took the program
  // back to its starting state, unlike the missing district file.
  EXPECT_EQ(run.rowText(5), "                    Lognorm tiedosto");
  run.send("5");
  expectCleanExit(run);
}

TEST_F(ProgramE2e, PrintedSheetGoesToThePrinterFile) {
  const fs::path paper = folder / "paperi.prn";
  // The file is made empty before the run, so whatever it holds afterwards was sent by this sheet.
  std::ofstream(paper).close();
  PtyHarness run(KUNNAT_BINARY, options({{"KUNNAT_PRINTER", paper.string()}}));
  ASSERT_TRUE(menuShown(run));
  // 3 chooses the sheet and 0 the district; the heading is asked for next.
  run.send("1loki.txt\r30");
  ASSERT_TRUE(run.waitForText(10, "Lokilehden otsikko ?")) << run.screenText();
  run.send("Ahvenanmaa\r");
  ASSERT_TRUE(run.waitForText(10, "Printteri valmis")) << run.screenText();
  // A small k starts the printing here and a capital K in the tests below, so both cases of the
  // letter are covered.
  run.send("k");
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  run.send("5");
  expectCleanExit(run);

  // Read after the program has ended, when all of its output has reached the file. Binary mode
  // keeps the carriage returns that the comparisons count.
  std::ifstream in(paper, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The 39 bytes are 23 blanks, the 10 letters of the heading and three line ends of two bytes
  // each.
  EXPECT_EQ(bytes.substr(0, 39), std::string(23, ' ') + "Ahvenanmaa\r\n\r\n\r\n");
  EXPECT_NE(bytes.find("    Date      Time  Call            Snt   Rcd   MHz   Mode  OHC\r\n"),
            std::string::npos);
  // A sheet of one page ends with a plain line end and no form feed.
  EXPECT_EQ(bytes.find('\f'), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(ProgramE2e, PrinterFaultIsShownAndTheMenuComesBack) {
  // On Linux every write to /dev/full fails with "no space left", which the program shows as the
  // printer fault "Out of paper".
  PtyHarness run(KUNNAT_BINARY, options({{"KUNNAT_PRINTER", "/dev/full"}}));
  ASSERT_TRUE(menuShown(run));
  // The return straight after the district accepts an empty heading, so the sheet can be started
  // without any text typed.
  run.send("1loki.txt\r30\rK");
  ASSERT_TRUE(run.waitForText(10, " Printterivirhe: Out of paper")) << run.screenText();
  run.send("\r");
  ASSERT_TRUE(menuShown(run));
  // A printer fault keeps the log's path, as a missing district file does.
  EXPECT_EQ(run.rowText(5), "                    Lognorm tiedosto loki.txt");
  run.send("5");
  expectCleanExit(run);
}

// A spooler that takes the connection and never answers: a listening socket that nobody accepts
// on, whose connections the system completes all the same.
TEST_F(ProgramE2e, SpoolerThatNeverAnswersIsAPrinterFaultAndTheMenuComesBack) {
  const LoopbackListener listener;
  // Without a loopback interface nothing could connect to the listener, and the run would end in
  // another fault than the one tested.
  if (!listener.reachable()) GTEST_SKIP() << "no loopback interface";
  const std::string server = listener.address();
  // The queue: form sends the sheet through CUPS, and CUPS_SERVER points its client at the
  // listener. The short timeout makes the fault come before the harness gives up waiting for it.
  PtyHarness run(KUNNAT_BINARY, options({{"KUNNAT_PRINTER", "queue:kunnattest"},
                                         {"KUNNAT_PRINTER_TIMEOUT", "1"},
                                         {"CUPS_SERVER", server}}));
  ASSERT_TRUE(menuShown(run));
  run.send("1loki.txt\r30\rK");
  ASSERT_TRUE(run.waitForText(10, " Printterivirhe: Device timeout")) << run.screenText();
  run.send("\r");
  ASSERT_TRUE(menuShown(run));
  run.send("5");
  expectCleanExit(run);
}

// A value a setting does not take ends the program before it takes the terminal: one line, and
// status 2. Each setting's values are the platform's settings test.
TEST_F(ProgramE2e, ABadSettingIsOneLineBeforeTheTerminalIsTaken) {
  PtyHarness run(KUNNAT_BINARY, options({{"KUNNAT_PAPER", "a5"}}));
  const std::optional<int> status = run.waitForExit();
  ASSERT_TRUE(status.has_value()) << run.screenText();
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  // The whole output is compared, so no escape sequence came before or after the line. The program
  // writes a bare line feed; the terminal's own output processing adds the carriage return.
  EXPECT_EQ(run.output(), "kunnat: KUNNAT_PAPER: 'a5' is not one of a4, letter\r\n");
  EXPECT_TRUE(run.modesAsAtStart());
}

TEST_F(ProgramE2e, TooSmallTerminalAsksForMoreRoomAndKeepsTheState) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  run.send("4");
  ASSERT_TRUE(run.waitForText(18, "RAVIK"));
  // Rows come first, then columns: both 20 and 70 are below the 25 and 80 the program needs. The
  // notice replaces the help screen.
  run.resize(20, 70);
  ASSERT_TRUE(screenShows(run, "80 x 25")) << run.screenText();
  run.resize(25, 80);
  // The help screen returns with no key sent, so the growth of the window alone brings it back,
  // and the return below still leaves it.
  ASSERT_TRUE(run.waitForText(18, "73's de Tavo, RAVIK")) << run.screenText();
  run.send("\r5");
  expectCleanExit(run);
}

// While the notice stands, the user cannot see what a key would do: each one is dropped with a
// bell, and the screen comes back as it was.
TEST_F(ProgramE2e, NoKeyActsWhileTheWindowIsTooSmall) {
  // The keys in toReach lead to a screen, shown is the text that proves it has been reached, and
  // typedSmall would change that screen if the keys acted.
  const struct {
    const char* what;
    const char* toReach;
    const char* shown;
    const char* typedSmall;
  } cases[] = {
      {"the menu", "", "versio 02-92", "45"},
      {"the path entry", "1abc", "? abc", "x\r"},
      {"the listing", "1loki.txt\r26", ">>>> Jatkuu...<<<<", " \r"},
      {"the missing log's notice", "1ei-ole.txt\r26", "Ei l\xc3\xb6ydy", " 5"},
      {"the help screen", "4", "73's de Tavo, RAVIK", "\r5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyHarness run(KUNNAT_BINARY, options());
    ASSERT_TRUE(menuShown(run));
    run.send(c.toReach);
    ASSERT_TRUE(screenShows(run, c.shown)) << run.screenText();
    // Text still being drawn would make the picture taken next an unfinished one, and the
    // comparison at the end would then fail for no reason.
    run.settle();
    const std::string before = run.screenText();
    const int row = run.cursorRow();
    const int column = run.cursorColumn();
    const bool visible = run.cursorVisible();
    const int bells = run.bells();

    run.resize(20, 60);
    ASSERT_TRUE(screenShows(run, "80 x 25")) << run.screenText();
    run.send(c.typedSmall);
    // The bytes are counted as keys, which holds while typedSmall has single-byte keys alone: two
    // keys, two bells. An escape sequence such as Up would be three bytes but one key.
    const int typed = static_cast<int>(std::strlen(c.typedSmall));
    // Waiting for the bells also proves that the keys have been taken before the window grows. A
    // key still in the queue would otherwise be read with the full screen showing, and would act.
    EXPECT_TRUE(run.waitFor([&](const PtyHarness& h) { return h.bells() == bells + typed; }))
        << run.bells() - bells << " bells";
    run.resize(25, 80);
    EXPECT_TRUE(run.waitFor([&](const PtyHarness& h) { return h.screenText() == before; }))
        << run.screenText();
    run.settle();
    // Checked again after the output is quiet: the first match could be a moment before a late key
    // changed something. The cursor and the bell count are held to the same picture.
    EXPECT_EQ(run.screenText(), before);
    EXPECT_EQ(run.cursorRow(), row);
    EXPECT_EQ(run.cursorColumn(), column);
    EXPECT_EQ(run.cursorVisible(), visible);
    EXPECT_EQ(run.bells(), bells + typed);
    // A key that had acted could have ended the program: the return and 5 typed on the help screen
    // would go to the menu and then leave.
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

// A printer file that meets the file-size limit is a printer fault, not the end of the program.
TEST_F(ProgramE2e, FileSizeLimitOnThePrinterFileIsAPrinterFault) {
  const fs::path paper = folder / "paperi.prn";
  std::ofstream(paper).close();
  PtyOptions limited = options({{"KUNNAT_PRINTER", paper.string()}});
  // ulimit counts in blocks of 512 bytes, so 2 allows files of 1024 bytes. exec puts the program
  // in the shell's place, in the same process, so the limit and the terminal are its own.
  limited.arguments = {"-c", std::string("ulimit -f 2 && exec ") + KUNNAT_BINARY};
  PtyHarness run("/bin/sh", limited);
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  run.send("1loki.txt\r30");
  ASSERT_TRUE(run.waitForText(10, "Lokilehden otsikko ?")) << run.screenText();
  run.send("Ahvenanmaa\rk");
  // Writing past the limit raises SIGXFSZ, whose default action ends the process. The notice can
  // appear only because the program lives on and sees the write fail.
  ASSERT_TRUE(screenShows(run, " Printterivirhe: Device I/O error")) << run.screenText();
  run.send("\r");
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  run.send("5");
  expectCleanExit(run);
  // Exactly 2 times 512 bytes: the sheet was written up to the limit and then stopped, with
  // nothing taken back.
  EXPECT_EQ(fs::file_size(paper), 1024u);
}

TEST_F(ProgramE2e, AStopAndContinueTakesTheTerminalBackAndRedraws) {
  PtyHarness run(KUNNAT_BINARY, options());
  ASSERT_TRUE(menuShown(run));
  // SIGSTOP cannot be caught, so the program gets no chance to hand the terminal over; resetModes
  // then does to it what a shell would.
  kill(run.pid(), SIGSTOP);
  run.resetModes();  // as the shell leaves the terminal while the program is stopped
  const std::size_t before = run.output().size();
  kill(run.pid(), SIGCONT);
  // The menu's text is already in the output from the start, so the search begins at the mark;
  // otherwise it would succeed at once without any repaint.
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
  // The help screen is still the current one, and one return leaves it: the discarded stop has
  // changed neither the state nor the way keys are read.
  run.send("\r");
  ASSERT_TRUE(menuShown(run));
  run.send("5");
  expectCleanExit(run);
}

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
  // The unnamed stream is closed at the end of this statement, so the keys are on disk before the
  // child opens the file.
  std::ofstream(in, std::ios::binary) << keys;
  const pid_t child = fork();
  if (child == 0) {
    const fs::path cwd = workingDirectory.empty() ? folder : workingDirectory;
    // The child leaves by _exit and never returns into the test framework, whose buffers and
    // cleanup it shares as copies. 126 and 127 tell a folder that cannot be entered from a binary
    // that cannot be started, as shells do.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int input = open(in.c_str(), O_RDONLY);
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The three files replace the standard streams before the exec. With no terminal on them, the
    // program reads plain keys and writes text frames.
    dup2(input, 0);
    dup2(output, 1);
    dup2(error, 2);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  // Waits with no time limit. The keys are finite, and the program ends when they are used up:
  // with status 0 where a single key is awaited, or with an error inside an entry.
  waitpid(child, &status, 0);
  std::ifstream screens(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(screens)), {});
  // The text is replaced and not added to, so after several runs with one string it holds the last
  // run's messages.
  if (errors) {
    std::ifstream e(err, std::ios::binary);
    *errors = std::string((std::istreambuf_iterator<char>(e)), {});
  }
  // Exit statuses are 0 to 255, so -1 marks an end by a signal without being mistaken for one of
  // them.
  return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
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

TEST_F(ProgramE2e, PipedKeysGiveTextFramesOfEveryScreen) {
  // The x leaves the help screen and the 5 then ends the program from the menu, so the five
  // screens follow without a spare key.
  const auto [text, status] = runPiped(folder, "1loki.txt\r4x5");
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

TEST_F(ProgramE2e, PipedListingShowsEveryPageAndInputUsedUpInAnEntryIsAnError) {
  // Five returns for the five pages of district 6: four pages ask to go on, and the last one has
  // the count and leads back to the menu.
  const auto [text, status] = runPiped(folder, "1loki.txt\r26\r\r\r\r\r5");
  EXPECT_EQ(status, 0);
  const std::vector<std::string> frames = framesOf(text);
  ASSERT_GE(frames.size(), 8u);
  int pages = 0;
  // A comparison counts as 0 or 1, so this adds one for each frame that asks to go on.
  for (const auto& frame : frames) pages += frame.find(">>>> Jatkuu...<<<<") != std::string::npos;
  EXPECT_EQ(pages, 4);
  EXPECT_NE(frames.back().find("Lognorm tiedosto loki.txt"), std::string::npos);

  std::string errors;
  // The keys end in the middle of the path entry. That is a failure with status 1, unlike keys
  // that run out where a single key is awaited.
  const auto [partial, failed] = runPiped(folder, "1abc", &errors);
  EXPECT_EQ(failed, 1);
  EXPECT_NE(errors.find("Input past end of file"), std::string::npos);
}

// The example log as an ADIF export shows and prints as the old log does: every district's
// listing, every page, and the sheet's bytes. Both go by one name without a suffix, so only the
// content tells them apart.
TEST_F(ProgramE2e, AdifExampleLogListsAndPrintsAsTheOldLog) {
  // The path is typed once; every listing and sheet after it uses the same log. In a district with
  // fewer pages the spare returns reach the menu, where they choose nothing.
  std::string keys = "1loki\r";
  for (char digit = '0'; digit <= '9'; ++digit) {
    keys += std::string("2") + digit + "\r\r\r\r\r";  // the largest districts have five pages
    keys += std::string("3") + digit + "Piiri " + digit + "\rK";
  }
  keys += "5";
  const auto runWith = [&](const char* log) {
    // The second run's log replaces the first under the same name, so the frames, which show the
    // path, can be equal to the last byte.
    fs::copy_file(folder / log, folder / "loki", fs::copy_options::overwrite_existing);
    const fs::path paper = folder / "paperi.prn";
    // Emptied for each run; otherwise the second result could hold the first run's sheets as well.
    std::ofstream(paper, std::ios::trunc).close();
    setenv("KUNNAT_PRINTER", paper.c_str(), 1);
    const auto [text, status] = runPiped(folder, keys);
    unsetenv("KUNNAT_PRINTER");
    EXPECT_EQ(status, 0) << log;
    std::ifstream in(paper, std::ios::binary);
    return std::pair{text, std::string((std::istreambuf_iterator<char>(in)), {})};
  };
  const auto [oldFrames, oldSheets] = runWith("loki.txt");
  const auto [adifFrames, adifSheets] = runWith("loki.adi");
  // Two runs that both stopped early would also be equal, so the number of frames shows that the
  // listings really ran.
  EXPECT_GE(framesOf(adifFrames).size(), 50u);
  EXPECT_TRUE(adifFrames == oldFrames);  // too long to print whole
  EXPECT_TRUE(adifSheets == oldSheets);
  std::size_t heads = 0;
  // Each search starts one byte past the last hit, so no heading is counted twice. One for each of
  // the ten districts is expected.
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

TEST_F(ProgramE2e, MissingDistrictFileIsToldOnStandardErrorWithEveryFolderLookedIn) {
  fs::remove(folder / "OHC7.DAT");
  std::string errors;
  const auto [text, status] = runPiped(folder, "1loki.txt\r27 5", &errors);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("Tiedostoa 'OHC7.DAT' Ei l\xc3\xb6ydy"), std::string::npos);
  // The folders are named in the order they are searched: the current one, then the kunnat folder
  // under XDG_DATA_HOME, then the one under XDG_DATA_DIRS. The log itself was found, so it has no
  // line here.
  EXPECT_EQ(errors, "kunnat: OHC7.DAT: not found in ., " + (folder / "no-data-home").string() +
                        "/kunnat, " + (folder / "no-data-dirs").string() + "/kunnat\n");
}

// HOME for the runs of the binary while it lives.
class HomeFolder {
 public:
  explicit HomeFolder(const fs::path& home) {
    // The value is copied before setenv runs, since the pointer from getenv may no longer be good
    // after the variable changes.
    if (const char* value = getenv("HOME")) saved_ = value;
    setenv("HOME", home.c_str(), 1);
  }
  // A copy would put the old value back when it goes, while the other object still counts on the
  // new one.
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;
  ~HomeFolder() {
    if (saved_) {
      setenv("HOME", saved_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

 private:
  // Empty when HOME was not set at all, which the destructor has to tell from a HOME set to an
  // empty text.
  std::optional<std::string> saved_;
};

// Installed as a package installs it, the program finds its data files from an empty home folder;
// the log path typed stays a path of its own.
TEST_F(ProgramE2e, InstalledDataFilesAreFoundFromAnyFolder) {
  const fs::path root = folder / "destdir";
  // DESTDIR goes in front of the /usr prefix, so the files land in destdir/usr inside the test's
  // folder and the real /usr is left alone. The quotes keep paths with blanks in one piece for the
  // shell.
  const std::string install = "DESTDIR='" + root.string() + "' '" KUNNAT_CMAKE "' --install '" +
                              KUNNAT_BUILD_DIR "' --prefix /usr >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  const fs::path home = folder / "home";
  fs::create_directories(home);
  const fs::path share = root / "usr/share";
  ASSERT_TRUE(fs::exists(share / "kunnat/OHC6.DAT"));
  // Keeps the pages of the listing and drops the menus and entries, because those show the log's
  // path, which differs between the two runs compared.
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

  // With XDG_DATA_HOME unset, the user's data folder is .local/share under HOME, so the HOME set
  // below decides where it is.
  unsetenv("XDG_DATA_HOME");
  setenv("XDG_DATA_DIRS", share.c_str(), 1);
  // Named, so that it lives to the end of the test: the runs below all see this HOME, and the old
  // one comes back afterwards.
  const HomeFolder inHome(home);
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
  // The second run uses the folder's own example files and the binary from the build tree, so
  // equal pages mean that the installed copies are the same data.
  EXPECT_EQ(listing(installed), listing(fromExamples));

  // The user's own file comes first; a log path is not looked for in the data folders.
  fs::create_directories(home / ".local/share/kunnat");
  // A list of one municipality, closed by a line with a star. It has the number 601 of the
  // installed list but another name, so the listing tells which file was read.
  std::ofstream(home / ".local/share/kunnat/OHC6.DAT", std::ios::binary) << "601Oma kunta\r\n*\r\n";
  // The installed data folder does have a loki.adi, and the current folder, home, does not. The
  // notice shows that a typed log name is looked for in the current folder alone.
  const auto [own, ownStatus] =
      runPiped(folder, "1loki.adi\r26 5", &errors, (root / "usr/bin/kunnat").string(), home);
  EXPECT_NE(own.find("Tiedostoa 'loki.adi' Ei l\xc3\xb6ydy"), std::string::npos) << own;
  // The same log by its full path is found, and district 6 now comes from the user's own file:
  // 601Oma kunta in the file is shown as 601, two blanks and the name.
  const auto [ownListing, listingStatus] =
      runPiped(folder, "1" + (share / "kunnat/loki.adi").string() + "\r26 5", &errors,
               (root / "usr/bin/kunnat").string(), home);
  EXPECT_NE(ownListing.find("601  Oma kunta"), std::string::npos) << ownListing;
}

TEST_F(ProgramE2e, KunnatAdifFieldNamesTheFieldOfTheNumber) {
  // The record has two candidate numbers: 699 in NOTES and 670 in the field of its own. The count
  // after the colon is the length of the value, so OH6FI needs 5 and the date 8.
  std::ofstream(folder / "oma.adi", std::ios::binary)
      << "<CALL:5>OH6FI<NOTES:3>699<APP_OMA_KUNTA:3>670<QSO_DATE:8>20240101<EOR>\r\n";
  const auto listing = [&] {
    const auto [text, status] = runPiped(folder, "1oma.adi\r26\r\r\r5");
    EXPECT_EQ(status, 0);
    return text;
  };
  // The setting is in small letters and the field in capitals, so field names match in either
  // case.
  setenv("KUNNAT_ADIF_FIELD", "app_oma_kunta", 1);
  const std::string named = listing();
  unsetenv("KUNNAT_ADIF_FIELD");
  EXPECT_NE(named.find("670  Sein\xc3\xa4joki               OH6FI          010124"),
            std::string::npos)
      << named;
  EXPECT_EQ(listing().find("OH6FI"), std::string::npos);  // NOTES holds 699, no municipality
}

// Only confirmed contacts count: an ADIF log's confirmations decide; an old log has none, which
// is told after the program ends; a value outside the list stops the program before it starts.
TEST_F(ProgramE2e, KunnatConfirmedCountsOnlyConfirmedContacts) {
  // One contact is confirmed by card (Y), one through LOTW (V), and the third has an N, which is
  // no confirmation.
  std::ofstream(folder / "vahvistetut.adi", std::ios::binary)
      << "<EOH><CALL:5>OH6AA<NOTES:3>601<QSL_RCVD:1>Y<EOR>\r\n"
         "<CALL:5>OH6BB<NOTES:3>602<LOTW_QSL_RCVD:1>V<EOR>\r\n"
         "<CALL:5>OH6CC<NOTES:3>603<QSL_RCVD:1>N<EOR>\r\n";
  const auto workedIn = [&](const char* log, const char* setting, std::string* errors) {
    setenv("KUNNAT_CONFIRMED", setting, 1);
    const auto [text, status] = runPiped(folder, std::string("1") + log + "\r26\r\r\r5", errors);
    unsetenv("KUNNAT_CONFIRMED");
    EXPECT_EQ(status, 0) << setting;
    // The heading is 23 characters long, so the four after it are the number with its blanks: " 3
    // " for three. The word none, when there is no count, can equal none of the expected texts.
    const std::size_t at = text.rfind("Workittuja kuntia yht. ");
    return at == std::string::npos ? std::string("none") : text.substr(at + 23, 4);
  };
  std::string errors;
  // An empty setting counts all three. QSL takes the card alone, in capitals as well as small
  // letters, and qsl,lotw adds the second contact; the one marked N drops out in both.
  EXPECT_EQ(workedIn("vahvistetut.adi", "", &errors), " 3  ");
  EXPECT_EQ(workedIn("vahvistetut.adi", "QSL", &errors), " 1  ");
  EXPECT_EQ(workedIn("vahvistetut.adi", "qsl,lotw", &errors), " 2  ");
  EXPECT_EQ(errors, "");
  // The old log does have worked municipalities, so the zero that follows comes from the setting
  // and not from the log.
  EXPECT_NE(workedIn("loki.txt", "", &errors), " 0  ");
  EXPECT_EQ(workedIn("loki.txt", "any", &errors), " 0  ");
  EXPECT_EQ(errors,
            "kunnat: KUNNAT_CONFIRMED: loki.txt is not an ADIF log and records no "
            "confirmations\n");

  // A wrong word stops the program before it draws anything, so the run is given no keys and its
  // whole output is the one line.
  PtyHarness run(KUNNAT_BINARY, options({{"KUNNAT_CONFIRMED", "card"}}));
  const std::optional<int> status = run.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_TRUE(run.modesAsAtStart());
  EXPECT_EQ(run.output(),
            "kunnat: KUNNAT_CONFIRMED: 'card' is not a comma-separated list of qsl, lotw, eqsl or "
            "any\r\n");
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

// The printer named for one run of the binary, as the user sets it.
class PrinterSettingFor {
 public:
  // The setting lasts as long as the object, so the tests wrap each run in a block; the next block
  // starts without a printer named.
  explicit PrinterSettingFor(const std::string& printer) {
    setenv("KUNNAT_PRINTER", printer.c_str(), 1);
  }
  PrinterSettingFor(const PrinterSettingFor&) = delete;
  PrinterSettingFor& operator=(const PrinterSettingFor&) = delete;
  ~PrinterSettingFor() { unsetenv("KUNNAT_PRINTER"); }
};

// A file that cannot be opened gives an empty text, so a check for a PDF's first bytes fails on a
// missing file too.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ProgramE2e, PrinterFaultsAreToldOnStandardErrorOnceTheProgramEnds) {
  std::string errors;
  {
    const PrinterSettingFor printer("/nonexistent/lp0");
    // Two sheets are tried, and both fail at the missing path. The return after each K leaves the
    // fault's notice, and the program goes on to a normal end.
    const auto [text, status] = runPiped(folder, "1loki.txt\r30\rK\r30\rK\r5", &errors);
    EXPECT_EQ(status, 0);
    EXPECT_NE(text.find("Printterivirhe: Device unavailable"), std::string::npos);
  }
  // The same message twice: repeated faults are told one by one and not merged.
  EXPECT_EQ(errors,
            "kunnat: printer /nonexistent/lp0: No such file or directory\n"
            "kunnat: printer /nonexistent/lp0: No such file or directory\n");

  const std::string log = fileText(folder / "loki.txt");
  {
    // The PDF is given the log's own name, the mistake that would cost the user most. The refusal
    // has to leave the log byte for byte as it was.
    const PrinterSettingFor printer("pdf:loki.txt");
    const auto [text, status] = runPiped(folder, "1loki.txt\r30\rK\r5", &errors);
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(errors,
            "kunnat: printer pdf:loki.txt: loki.txt exists and is not a PDF, so it is not "
            "replaced\n");
  EXPECT_EQ(fileText(folder / "loki.txt"), log);
}

TEST_F(ProgramE2e, APdfSheetIsWrittenWholeOrNotAtAll) {
  {
    const PrinterSettingFor printer("pdf:arkki.pdf");
    const auto [text, status] = runPiped(folder, "1loki.txt\r30Ahvenanmaa\rK5");
    EXPECT_EQ(status, 0);
  }
  EXPECT_TRUE(fileText(folder / "arkki.pdf").starts_with("%PDF-"));

  // A district of two pages, left at the new-paper pause: by input used up, and by a signal.
  std::string district;
  // Numbers 701 to 760 are more rows than one sheet holds, so the printing has to pause for new
  // paper.
  for (int i = 1; i <= 60; ++i)
    district += std::to_string(700 + i) + "Kunta " + std::to_string(i) + "\r\n";
  std::ofstream(folder / "OHC7.DAT", std::ios::binary) << district << "*\r\n";
  // Any file with kesken in its name counts, so both the finished PDF and a temporary file named
  // after it would be found.
  const auto leftovers = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find("kesken") != std::string::npos) names.push_back(name);
    }
    return names;
  };
  {
    // K starts the first page and k goes on after the pause, so this sheet is finished and both
    // pages belong to one document.
    const PrinterSettingFor printer("pdf:kaksi.pdf");
    const auto [text, status] = runPiped(folder, "1loki.txt\r37Kaksi sivua\rKk5");
    EXPECT_EQ(status, 0);
  }
  FILE* info = popen(("pdfinfo '" + (folder / "kaksi.pdf").string() + "'").c_str(), "r");
  ASSERT_NE(info, nullptr);
  std::string pdfInfo;
  char buffer[256];
  // Reads in pieces of at most 256 bytes until fread gives none, the end of the command's output.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, info)) > 0;) pdfInfo.append(buffer, n);
  pclose(info);
  EXPECT_NE(pdfInfo.find("Title:           Kaksi sivua\n"), std::string::npos) << pdfInfo;
  EXPECT_NE(pdfInfo.find("Pages:           2\n"), std::string::npos)
      << "a page a pause: " << pdfInfo;
  {
    // The keys end at the pause, with one page made and one to come.
    const PrinterSettingFor printer("pdf:kesken.pdf");
    const auto [text, status] = runPiped(folder, "1loki.txt\r37Kesken\rK");
    EXPECT_NE(text.find("Laita uusi paperi"), std::string::npos);
  }
  EXPECT_EQ(leftovers(), std::vector<std::string>{});

  PtyHarness run(KUNNAT_BINARY, options({{"KUNNAT_PRINTER", "pdf:kesken.pdf"}}));
  ASSERT_TRUE(menuShown(run));
  run.send("1loki.txt\r37Kesken\rK");
  ASSERT_TRUE(run.waitForText(10, "Laita uusi paperi")) << run.screenText();
  // SIGINT comes while the sheet waits for paper. The unfinished file has to go on this way out
  // too, before the signal ends the program.
  kill(run.pid(), SIGINT);
  const std::optional<int> status = run.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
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
  run.send("1loki.txt\r31Otsikko\rK");
  // District 1 needs two pages, so the screen can be checked at the pause, while the program still
  // holds the terminal.
  ASSERT_TRUE(screenShows(run, "Laita uusi paperi")) << run.screenText();  // two pages
  EXPECT_EQ(run.screenText().find("Fontconfig"), std::string::npos) << run.screenText();
  run.send("K");
  ASSERT_TRUE(menuShown(run)) << run.screenText();
  EXPECT_EQ(run.screenText().find("Fontconfig"), std::string::npos) << run.screenText();
  EXPECT_EQ(run.rowText(1), "                  ***   Selvomakarti     ( RAVIK ) ***");
  EXPECT_TRUE(fileText(folder / "arkki.pdf").starts_with("%PDF-"));
  run.send("5");
  expectCleanExit(run);
  const std::string& output = run.output();
  // The last switch back from the alternate screen marks the moment the terminal is given back.
  const std::size_t givenBack = output.rfind("\x1b[?1049l");
  ASSERT_NE(givenBack, std::string::npos);
  // The first mention in the whole output must be the one found after that moment, which rules out
  // any earlier one.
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
  // The blank after the first name matters: without it, KUNNAT_PRINTER_TIMEOUT would satisfy the
  // search as well.
  for (const char* named : {"KUNNAT_PRINTER ", "KUNNAT_PRINTER_TIMEOUT", "KUNNAT_DRIVE_<letter>",
                            "KUNNAT_ADIF_FIELD", "OHC0.DAT", "man kunnat"}) {
    EXPECT_NE(help.out.find(named), std::string::npos) << named;
  }
  // What comes first decides, as with getopt.
  EXPECT_EQ(runWithArguments({"--version", "--x"}).out, version.out);
}

TEST(ProgramArguments, AWrongArgumentIsNamedBeforeTheUsage) {
  // In the last case a lone dash is an operand, and since it comes before --help, it is the one
  // reported.
  const struct {
    std::vector<std::string> arguments;
    std::string firstLine;
  } cases[] = {
      {{"--x"}, "kunnat: unrecognized option '--x'"},
      {{"-h"}, "kunnat: unrecognized option '-h'"},
      {{"loki.txt"}, "kunnat: extra operand 'loki.txt'"},
      {{"-", "--help"}, "kunnat: extra operand '-'"},
  };
  for (const auto& c : cases) {
    const ArgumentRun run = runWithArguments(c.arguments);
    EXPECT_EQ(run.status, 2) << c.firstLine;
    EXPECT_EQ(run.out, "") << c.firstLine;
    EXPECT_EQ(run.err.rfind(c.firstLine + "\nUsage: kunnat", 0), 0u) << run.err;
    // The synopsis and a pointer to --help, not the whole help on every slip.
    EXPECT_TRUE(run.err.ends_with("\nTry 'kunnat --help' for more.\n")) << run.err;
    // Four line ends: the error, two lines of usage and the pointer to --help.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 4) << run.err;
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
