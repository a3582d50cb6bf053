// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting: what each value sets, and the one line that a value it does not take gives.
#include "platform/settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/test_settings.hpp"
#include "support/temp_tree.hpp"

namespace kunnat::platform {
namespace {

using namespace std::chrono_literals;
using Kind = PrinterSetting::Kind;

// Runs settingsFrom over a table of environments and compares each result with what the row
// states: either the resulting Settings or the exact text of the BadSetting thrown. A row's map
// passes through support::settings, which turns it into the lookup that settingsFrom reads. The
// expected side starts as a default Settings and the row's function changes only the fields that
// should differ, so a row stays short yet still notices a value that disturbs another compared
// field. A second test spells out the defaults themselves, which the table takes for granted.
struct Case {
  // A name left out reaches settingsFrom as a null pointer, while a name mapped to "" reaches it
  // as an empty string; the rows with "" check that an empty value changes nothing. Being a map,
  // it holds each name once and in name order, not in the order the row was written.
  std::map<std::string, std::string> environment;
  // What the settings differ in from the defaults; or the line for a value not taken.
  std::function<void(Settings&)> expected;
  // Empty means the environment must be taken; anything else must equal BadSetting::what() to the
  // letter, so rewording a message means changing its rows here.
  std::string refused;
};

// Sets kind and target together, because the prefix decides both: "queue:office" gives queue with
// "office", while "Queue:office" matches no prefix and stays a device with the whole text as its
// target.
void printerIs(Settings& settings, Kind kind, std::string target) {
  settings.printer.kind = kind;
  settings.printer.target = std::move(target);
}

TEST(Settings, EachValueSetsWhatItConfiguresOrIsRefusedInOneLine) {
  support::TempTree tree;
  // The drive rows need paths that really exist: a folder to be taken, and a plain file to show
  // that existing is not enough. The row lambdas hold these strings by reference, which works
  // because they are called within this function.
  const std::string folder = tree.folder("c").string();
  const std::string file = tree.write("file.txt", "").string();
  // Refused rows need this too: the loop calls expected before it knows the outcome, and calling
  // an empty std::function would throw std::bad_function_call outside the try.
  const auto none = [](Settings&) {};
  const Case cases[] = {
      {{}, none, ""},
      // The printer: a path, a queue, a PDF file; a prefix is matched as written.
      {{{"KUNNAT_PRINTER", ""}}, none, ""},
      {{{"KUNNAT_PRINTER", "/dev/usb/lp1"}},
       [](Settings& s) { printerIs(s, Kind::device, "/dev/usb/lp1"); },
       ""},
      {{{"KUNNAT_PRINTER", "queue:"}}, [](Settings& s) { printerIs(s, Kind::queue, ""); }, ""},
      {{{"KUNNAT_PRINTER", "queue:office"}},
       [](Settings& s) { printerIs(s, Kind::queue, "office"); },
       ""},
      {{{"KUNNAT_PRINTER", "Queue:office"}},
       [](Settings& s) { printerIs(s, Kind::device, "Queue:office"); },
       ""},
      {{{"KUNNAT_PRINTER", "pdf:arkki.pdf"}},
       [](Settings& s) { printerIs(s, Kind::pdfFile, "arkki.pdf"); },
       ""},
      {{{"KUNNAT_PRINTER", "pdf:"}}, none, "KUNNAT_PRINTER: 'pdf:' names no file after pdf:"},
      // Keywords in any letter case.
      {{{"KUNNAT_PRINTER_FORMAT", "raw"}},
       [](Settings& s) { s.printer.format = QueueFormat::raw; },
       ""},
      {{{"KUNNAT_PRINTER_FORMAT", "RAW"}},
       [](Settings& s) { s.printer.format = QueueFormat::raw; },
       ""},
      {{{"KUNNAT_PRINTER_FORMAT", "Pdf"}},
       [](Settings& s) { s.printer.format = QueueFormat::pdf; },
       ""},
      {{{"KUNNAT_PRINTER_FORMAT", "ps"}},
       none,
       "KUNNAT_PRINTER_FORMAT: 'ps' is not one of raw, pdf"},
      {{{"KUNNAT_PAPER", "A4"}}, [](Settings& s) { s.printer.paper = Paper::a4; }, ""},
      {{{"KUNNAT_PAPER", "Letter"}}, [](Settings& s) { s.printer.paper = Paper::letter; }, ""},
      {{{"KUNNAT_PAPER", "a5"}}, none, "KUNNAT_PAPER: 'a5' is not one of a4, letter"},
      {{{"KUNNAT_PAPER", "a4 "}}, none, "KUNNAT_PAPER: 'a4 ' is not one of a4, letter"},
      // Whole seconds from 1 to 3600, nothing else.
      {{{"KUNNAT_PRINTER_TIMEOUT", "1"}}, [](Settings& s) { s.printer.timeout = 1s; }, ""},
      {{{"KUNNAT_PRINTER_TIMEOUT", "3600"}}, [](Settings& s) { s.printer.timeout = 3600s; }, ""},
      {{{"KUNNAT_PRINTER_TIMEOUT", "0"}},
       none,
       "KUNNAT_PRINTER_TIMEOUT: '0' is not a whole number of seconds from 1 to 3600"},
      {{{"KUNNAT_PRINTER_TIMEOUT", "3601"}},
       none,
       "KUNNAT_PRINTER_TIMEOUT: '3601' is not a whole number of seconds from 1 to 3600"},
      {{{"KUNNAT_PRINTER_TIMEOUT", "-5"}},
       none,
       "KUNNAT_PRINTER_TIMEOUT: '-5' is not a whole number of seconds from 1 to 3600"},
      {{{"KUNNAT_PRINTER_TIMEOUT", "abc"}},
       none,
       "KUNNAT_PRINTER_TIMEOUT: 'abc' is not a whole number of seconds from 1 to 3600"},
      {{{"KUNNAT_PRINTER_TIMEOUT", "0.5"}},
       none,
       "KUNNAT_PRINTER_TIMEOUT: '0.5' is not a whole number of seconds from 1 to 3600"},
      {{{"KUNNAT_PRINTER_TIMEOUT", "5s"}},
       none,
       "KUNNAT_PRINTER_TIMEOUT: '5s' is not a whole number of seconds from 1 to 3600"},
      {{{"KUNNAT_PRINTER_TIMEOUT", "99999999999"}},
       none,
       "KUNNAT_PRINTER_TIMEOUT: '99999999999' is not a whole number of seconds from 1 to 3600"},
      // An ADIF field name; a control byte is shown escaped, so the line stays one line.
      {{{"KUNNAT_ADIF_FIELD", "app_oma_kunta"}},
       [](Settings& s) { s.logRules.numberField = "app_oma_kunta"; },
       ""},
      {{{"KUNNAT_ADIF_FIELD", "MY NOTE"}},
       [](Settings& s) { s.logRules.numberField = "MY NOTE"; },
       ""},
      // With :all the field counts for every record, not only for a Finnish contact.
      {{{"KUNNAT_ADIF_FIELD", "APP_KUNTA:ALL"}},
       [](Settings& s) {
         // The suffix is cut off in any letter case, but the name keeps the case it was given, as
         // the app_oma_kunta row shows.
         s.logRules.numberField = "APP_KUNTA";
         s.logRules.numberFieldOfEveryRecord = true;
       },
       ""},
      {{{"KUNNAT_ADIF_FIELD", ":all"}},
       none,
       "KUNNAT_ADIF_FIELD: ':all' is not an ADIF field name (printable ASCII without , : < > "
       "{ }, no blank at either end, not EOH or EOR)"},
      {{{"KUNNAT_ADIF_FIELD", "NOTES:5"}},
       none,
       "KUNNAT_ADIF_FIELD: 'NOTES:5' is not an ADIF field name (printable ASCII without , : < > "
       "{ }, no blank at either end, not EOH or EOR)"},
      {{{"KUNNAT_ADIF_FIELD", "<notes>"}},
       none,
       "KUNNAT_ADIF_FIELD: '<notes>' is not an ADIF field name (printable ASCII without , : < > "
       "{ }, no blank at either end, not EOH or EOR)"},
      {{{"KUNNAT_ADIF_FIELD", " NOTES"}},
       none,
       "KUNNAT_ADIF_FIELD: ' NOTES' is not an ADIF field name (printable ASCII without , : < > "
       "{ }, no blank at either end, not EOH or EOR)"},
      {{{"KUNNAT_ADIF_FIELD", "eor"}},
       none,
       "KUNNAT_ADIF_FIELD: 'eor' is not an ADIF field name (printable ASCII without , : < > "
       "{ }, no blank at either end, not EOH or EOR)"},
      {{{"KUNNAT_ADIF_FIELD", "a\nb"}},
       none,
       "KUNNAT_ADIF_FIELD: 'a\nb' is not an ADIF field name (printable ASCII without , : < > "
       "{ }, no blank at either end, not EOH or EOR)"},
      {{{"KUNNAT_ADIF_FIELD", "k\xc3\xa4y"}},
       none,
       "KUNNAT_ADIF_FIELD: 'k\xc3\xa4y' is not an ADIF field name (printable ASCII without , : "
       "< > { }, no blank at either end, not EOH or EOR)"},
      // Which contacts count: a list of the ways, in any letter case.
      {{{"KUNNAT_CONFIRMED", "LoTW,qsl"}},
       [](Settings& s) {
         s.logRules.confirmedWays.ways = runtime::ConfirmedWays::lotw | runtime::ConfirmedWays::qsl;
         // Holds the name of the variable, not its value, and is set along with the ways.
         s.logRules.confirmedFrom = "KUNNAT_CONFIRMED";
       },
       ""},
      // The filters: bands and modes by their ADIF names, a mode's group, days, calls.
      {{{"KUNNAT_BAND", "80M, 2m"}, {"KUNNAT_MODE", "cw,FT4"}},
       [](Settings& s) {
         // The expected set comes from bandsFrom itself, so this row shows that case and the blank
         // after the comma do not matter, not which bands the names stand for.
         s.logRules.filter.bands = *runtime::bandsFrom("80m,2m");
         // The letter case is swapped against the input in both names, so a comparison that minded
         // case would fail here.
         s.logRules.filter.modes = *runtime::modesFrom("CW,ft4");
       },
       ""},
      {{{"KUNNAT_BAND", "80m,3.5"}},
       none,
       "KUNNAT_BAND: '80m,3.5' is not a comma-separated list of ADIF band names (80m, 2m)"},
      {{{"KUNNAT_MODE", "SSB,FT9"}},
       none,
       "KUNNAT_MODE: 'SSB,FT9' is not a comma-separated list of ADIF modes or submodes (CW, SSB, "
       "FT8), or cw, phone, digital"},
      {{{"KUNNAT_SINCE", "1947-06-10"}, {"KUNNAT_UNTIL", "19991231"}},
       [](Settings& s) {
         // Days are kept as eight digits: 1947-06-10 loses its dashes, and a day already written
         // as 19991231 stays as it is.
         s.logRules.filter.since = "19470610";
         s.logRules.filter.until = "19991231";
       },
       ""},
      {{{"KUNNAT_SINCE", "2023-02-29"}},
       none,
       "KUNNAT_SINCE: '2023-02-29' is not a day as YYYY-MM-DD"},
      {{{"KUNNAT_SINCE", "2024-01-02"}, {"KUNNAT_UNTIL", "2024-01-01"}},
       none,
       "KUNNAT_UNTIL: '2024-01-01' is before KUNNAT_SINCE"},
      {{{"KUNNAT_STATION", "oh2xx, OH2XX/P"}},
       [](Settings& s) {
         // Calls are put in upper case and lose the blank after the comma; OH2XX/P is an entry of
         // its own beside OH2XX.
         s.logRules.filter.stations = {"OH2XX", "OH2XX/P"};
         s.logRules.stationFrom = "KUNNAT_STATION";
       },
       ""},
      {{{"KUNNAT_STATION", "OH2XX,"}},
       none,
       "KUNNAT_STATION: 'OH2XX,' is not a comma-separated list of call signs"},
      {{{"KUNNAT_CONFIRMED", "card"}},
       none,
       "KUNNAT_CONFIRMED: 'card' is not a comma-separated list of qsl, lotw, eqsl or any"},
      // A drive is an existing folder.
      {{{"KUNNAT_DRIVE_C", folder}}, [&](Settings& s) { s.drives['C'] = folder; }, ""},
      {{{"KUNNAT_DRIVE_Z", folder}, {"KUNNAT_DRIVE_A", ""}},
       [&](Settings& s) { s.drives['Z'] = folder; },
       ""},
      {{{"KUNNAT_DRIVE_D", "/nonexistent"}},
       none,
       "KUNNAT_DRIVE_D: '/nonexistent' is not a folder"},
      {{{"KUNNAT_DRIVE_D", file}}, none, "KUNNAT_DRIVE_D: '" + file + "' is not a folder"},
      // The data folders as the XDG rules give them; a relative path is passed over, not refused.
      {{{"HOME", "/home/u"}, {"XDG_DATA_DIRS", "/opt/share:share"}},
       [](Settings& s) {
         // The order matters, as the lists are compared element by element: the current folder,
         // the user's folder, then those of XDG_DATA_DIRS. "/opt/share:share" splits at the colon
         // and its relative second part adds nothing. The given list replaces the /usr defaults.
         s.dataFolders = {".", "/home/u/.local/share/kunnat", "/opt/share/kunnat"};
       },
       ""},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "/opt"}},
       [](Settings& s) {
         // The relative XDG_DATA_HOME counts as unset, so the user's folder falls back to the one
         // under HOME.
         s.dataFolders = {".", "/home/u/.local/share/kunnat", "/opt/kunnat"};
       },
       ""},
      // Several at once: all taken, or the first refused in the table's order.
      {{{"KUNNAT_PRINTER", "queue:x"}, {"KUNNAT_PAPER", "letter"}, {"KUNNAT_PRINTER_TIMEOUT", "5"}},
       [](Settings& s) {
         printerIs(s, Kind::queue, "x");
         s.printer.paper = Paper::letter;
         s.printer.timeout = 5s;
       },
       ""},
      {{{"KUNNAT_PAPER", "a5"}, {"KUNNAT_PRINTER_TIMEOUT", "0"}},
       none,
       "KUNNAT_PAPER: 'a5' is not one of a4, letter"},
  };
  for (const Case& c : cases) {
    std::string context;
    for (const auto& [name, value] : c.environment) context += name + "=" + value + " ";
    // Names the row in any failure below; it must stand inside the loop body, since the trace ends
    // with its scope.
    SCOPED_TRACE(context);
    Settings expected;
    c.expected(expected);
    try {
      const Settings settings = settingsFrom(support::settings(c.environment));
      // Reached only if nothing was thrown, so a row that expected a refusal fails here. EXPECT
      // rather than ASSERT lets the remaining rows still run.
      EXPECT_TRUE(c.refused.empty()) << "taken, not refused: " << c.refused;
      EXPECT_EQ(settings, expected);
    } catch (const BadSetting& bad) {
      // A row that should have been taken but was refused also fails here, since its refused text
      // is empty and the message is not.
      EXPECT_EQ(bad.what(), c.refused);
    }
  }
}

// The table's first row compares against a default Settings, so it would still pass if a default
// changed; the literal values here would not.
TEST(Settings, DefaultsAreTheFirstParallelPortAndHalfAMinute) {
  const Settings settings = settingsFrom(support::settings({}));
  EXPECT_EQ(settings.printer.kind, Kind::device);
  EXPECT_EQ(settings.printer.target, "/dev/lp0");
  EXPECT_EQ(settings.printer.timeout, 30s);
  EXPECT_EQ(settings.printer.format, QueueFormat::byQueue);
  // No paper chosen is a state of its own, distinct from both a4 and letter.
  EXPECT_EQ(settings.printer.paper, std::nullopt);
  EXPECT_TRUE(settings.drives.empty());
  EXPECT_EQ(settings.logRules, runtime::LogRules{});
  // Without HOME there is no user folder in the list, and without XDG_DATA_DIRS the two system
  // folders stand in.
  EXPECT_EQ(settings.dataFolders,
            (std::vector<std::string>{".", "/usr/local/share/kunnat", "/usr/share/kunnat"}));
}

}  // namespace
}  // namespace kunnat::platform
