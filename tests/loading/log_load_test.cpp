// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/log_load.hpp"

#include <gtest/gtest.h>

#include "loading/load_for_report.hpp"
#include "support/fakes.hpp"

namespace kunnat::loading {
namespace {

using support::rowOf;

// A record in the log's layout: date, time, call, reports, band, mode, then the NOTE column
// from character 36.
Text record(int n, std::string_view note) {
  char call[16];
  std::snprintf(call, sizeof call, "OH6A%-6d", n % 1000000);
  char time[8];
  std::snprintf(time, sizeof time, "%04d", n % 10000);
  return "120392" + Text(time) + Text(call) + " 59 59  14SSB  " + Text(note);
}

class LogLoadTest : public ::testing::Test {
 protected:
  LogLoadTest() {
    state.municipalities = {"601Kaskinen",      "602Kauhava", "6",
                            "501Toisen piirin", "",           loading::terminator};
  }
  void load(std::string_view bytes, const char* digit = "6") {
    state.logPath = fake.files.write("loki.txt", bytes);
    state.districtDigit = digit;
    loadLog(fake.console, state, rules);
  }
  // The record kept for a municipality number; empty when none matched.
  Text kept(std::string_view number) const {
    const LogSlot* slot = state.logTable.slotFor(number);
    return slot ? slot->record : "(no slot)";
  }

  support::FakeConsole fake;
  ProgramState state;
  runtime::LogRules rules;
};

TEST_F(LogLoadTest, KeepsTheLastRecordOfEachNumberOfTheDistrict) {
  ASSERT_EQ(record(1, "").size(), 35u);
  const Text lines[] = {
      record(1, ""),      // 35 characters: not kept
      record(2, "601"),   // kept, then over-written by 8
      record(3, " 601"),  // a blank in character 36
      record(4, "501"),   // another district, whose number the file holds all the same
      record(5, "6"),     // 36 characters are enough for the entry "6"
      record(6, "699 not in the table"),  // could never match: dropped
      "\t" + record(7, "602"),            // a leading tab goes, the columns stay
      record(8, "601 again"),
  };
  Text file;
  for (const Text& line : lines) file += line + "\r\n";
  fake.screen.moveCursor(5, 5);
  printText(fake.screen, "old", false);
  load(file);
  EXPECT_EQ(state.logTable.counted(), 4);
  EXPECT_EQ(state.logTable.size(), 3);  // 601, 602 and 6: one slot a number of the district
  EXPECT_EQ(kept("601"), record(8, "601 again"));
  EXPECT_EQ(kept("602"), record(7, "602"));
  EXPECT_EQ(kept("6"), record(5, "6"));
  EXPECT_EQ(kept("501"), "(no slot)");
  EXPECT_EQ(kept(""), "(no slot)");
  EXPECT_FALSE(state.logTable.slotFor("601")->confirmed);
  EXPECT_EQ(rowOf(fake.screen, 5), "");  // the screen is cleared
  EXPECT_TRUE(fake.display.frames.empty());

  // The next load starts from empty slots, whatever the last one kept.
  load(record(9, "602") + "\r\n");
  EXPECT_EQ(state.logTable.counted(), 1);
  EXPECT_EQ(kept("601"), "");
  EXPECT_EQ(kept("602"), record(9, "602"));
  load(file, "5");
  EXPECT_EQ(state.logTable.counted(), 1);
  EXPECT_EQ(kept("501"), record(4, "501"));
  EXPECT_EQ(kept("601"), "(no slot)");
}

TEST_F(LogLoadTest, OnlyTheFirst1000ItemsAreExaminedAndTheFileIsClosed) {
  Text thousand;
  for (int i = 1; i <= 1000; ++i) thousand += record(i, i % 2 ? "601" : "501") + "\r\n";
  const int before = fake.files.openCount();
  load(thousand);
  EXPECT_EQ(state.logTable.counted(), 500);
  EXPECT_EQ(fake.files.openCount(), before);
  load(thousand + record(1001, "601") + "\r\n" + record(1002, "601"));
  EXPECT_EQ(state.logTable.counted(), 500);
  EXPECT_EQ(kept("601"), record(999, "601"));
  EXPECT_EQ(fake.files.openCount(), before);
  // Items, not lines, are counted: a comma makes two of one line.
  load(record(1, "601,") + "\r\n" + thousand);
  EXPECT_EQ(state.logTable.counted(), 500);
  EXPECT_EQ(kept("601"), record(997, "601"));
}

// One contact as an ADIF record, the number in the named field.
Text adifRecord(int n, std::string_view number, std::string_view field = "NOTES") {
  const Text call = "OH6A" + std::to_string(n);
  return "<QSO_DATE:8>19920312<TIME_ON:4>0000<CALL:" + std::to_string(call.size()) + ">" + call +
         "<BAND:3>20m<MODE:3>SSB<" + Text(field) + ":" + std::to_string(number.size()) + ">" +
         Text(number) + "<EOR>\r\n";
}

TEST_F(LogLoadTest, AnAdifLogIsReadWholeAndTheLastRecordOfEachNumberKept) {
  Text log = "<ADIF_VER:5>3.1.4<EOH>\r\n";
  for (int i = 1; i <= 3000; ++i) log += adifRecord(i, i % 3 ? "601 Kaskinen" : "501");
  load(log);
  ASSERT_EQ(state.logTable.counted(), 2000);
  EXPECT_EQ(kept("601"), "120392" + Text("0000") + "OH6A2999   " + "       14SSB  601");
  EXPECT_EQ(state.logTable.slotFor("601")->last().date, "19920312");

  // The number from another field; the old log's limits stay as they were.
  Text other;
  for (int i = 1; i <= 1200; ++i) other += adifRecord(i, i % 2 ? "601" : "701", "app_x_kunta");
  rules.numberField = "APP_X_KUNTA";
  load(other);
  EXPECT_EQ(state.logTable.counted(), 600);
  rules.numberField = "";
  load(other);  // by default NOTES or COMMENT, which these records lack
  EXPECT_EQ(state.logTable.counted(), 0);
  Text old;
  for (int i = 1; i <= 1500; ++i) old += record(i, "601") + "\r\n";
  load(old);
  EXPECT_EQ(state.logTable.counted(), 1000);
  EXPECT_EQ(kept("601"), record(1000, "601"));
}

// Only characters 1 to 38 are ever read; an old log's kept record is cut to 80.
TEST_F(LogLoadTest, AKeptRecordIsCutToAScreenLine) {
  const Text huge = record(1, "601 " + Text(70000, 'x'));
  load(huge + "\r\n" + record(2, "602") + "\r\n");
  ASSERT_EQ(state.logTable.counted(), 2);
  EXPECT_EQ(kept("601"), huge.substr(0, 80));
  EXPECT_EQ(kept("602"), record(2, "602"));
  // An ADIF record is put in the old layout with its number alone: nothing reads past it.
  load("<EOH>" + adifRecord(1, "601 " + Text(70000, 'x')) + adifRecord(2, "602 Kauhava"));
  EXPECT_EQ(kept("601"), "120392" + Text("0000") + "OH6A1      " + "       14SSB  601");
  EXPECT_EQ(kept("602").substr(10, 10), "OH6A2     ");
}

// The filters of the settings narrow the program's load as the report's: an old log by its
// columns, where the station filter, which it cannot meet, leaves nothing and says so.
TEST_F(LogLoadTest, TheFiltersNarrowAnOldLogByItsColumns) {
  const Text log = record(1, "601") + "\r\n" + "1203920000OH6B       59 59 3.5CW   602\r\n";
  rules.filter.bands = *runtime::bandsFrom("80m");
  load(log);
  EXPECT_EQ(state.logTable.counted(), 1);
  EXPECT_EQ(kept("602").substr(10, 4), "OH6B");
  rules.filter = {};
  rules.filter.modes = *runtime::modesFrom("phone");
  rules.filter.since = "19920312";
  load(log);
  EXPECT_EQ(kept("601").substr(10, 4), "OH6A");
  EXPECT_EQ(kept("602"), "");
  rules.filter = {};
  rules.filter.stations = {"OH6XX"};
  rules.stationFrom = "KUNNAT_STATION";
  load(log);
  EXPECT_EQ(state.logTable.counted(), 0);
  EXPECT_EQ(fake.notices.lines(),
            std::vector<std::string>{
                "KUNNAT_STATION: loki.txt is not an ADIF log and records no own station"});
}

TEST_F(LogLoadTest, EmptyLogKeepsNothing) {
  load(record(1, "601") + "\r\n" + record(2, "602") + "\r\n");
  ASSERT_EQ(state.logTable.counted(), 2);
  load("");
  EXPECT_EQ(state.logTable.counted(), 0);
}

TEST_F(LogLoadTest, LogThatCannotBeOpenedIsNamedFittedAndRestartsAfterAKey) {
  const Text closing = "' Ei l\x94ydy";
  const Text indent(27, ' ');
  const struct {
    Text path;
    Text row10, row11;
  } cases[] = {
      {"", indent + "Tiedostoa '" + closing, ""},
      {"kansio", indent + "Tiedostoa 'kansio" + closing, ""},
      {"C:\\LOGNORM\\LOKI.DAT", indent + "Tiedostoa 'C:\\LOGNORM\\LOKI.DAT" + closing, ""},
      {Text(32, 'p'), indent + "Tiedostoa '" + Text(32, 'p') + closing, ""},
      {Text(33, 'p'), indent + "Tiedostoa '" + Text(33, 'p'), closing},
      {Text(42, 'p'), indent + "Tiedostoa '" + Text(42, 'p'), closing},
      {Text(43, 'p'), indent + "Tiedostoa '", Text(43, 'p') + closing},
  };
  // A fresh console and state for each case.
  for (const auto& c : cases) {
    support::FakeConsole fresh;
    fresh.keys.type("<Esc>2");
    ProgramState freshState;
    freshState.logPath = c.path;
    freshState.districtDigit = "6";
    EXPECT_THROW(loadLog(fresh.console, freshState, {}), RestartRequested);
    EXPECT_EQ(rowOf(fresh.screen, 10), c.row10) << c.path;
    EXPECT_EQ(rowOf(fresh.screen, 11), c.row11) << c.path;
    EXPECT_EQ(rowOf(fresh.screen, 20), Text(34, ' ') + "<< Enter >>");
    EXPECT_EQ(fresh.keys.waiting(), 1u);  // one key, whichever, was waited for
    EXPECT_TRUE(fresh.notices.lines().empty()) << "a typed path is not looked for elsewhere";
  }
}

TEST(LoadForReport, RunsTheThreeStepsAndStopsAtAMissingMunicipalityFile) {
  support::FakeConsole fake;
  fake.files.write("OHC6.DAT", "601Kaskinen\r\n*\r\n");
  ProgramState state;
  state.logPath = fake.files.write("LOKI.TXT", record(1, "601") + "\r\n");

  fake.keys.type("6");
  EXPECT_TRUE(loadForReport(fake.console, state, {}));
  EXPECT_EQ(state.municipalities[0], "601Kaskinen");
  EXPECT_EQ(state.logTable.counted(), 1);

  fake.keys.type("3<Enter>");
  EXPECT_FALSE(loadForReport(fake.console, state, {}));
  EXPECT_EQ(state.logTable.counted(), 1);  // the log was not loaded (for district 3 it keeps none)
  EXPECT_EQ(fake.keys.waiting(), 0u);

  fake.files.remove(state.logPath);
  fake.keys.type("6<Enter>");
  EXPECT_THROW(loadForReport(fake.console, state, {}), RestartRequested);
}

}  // namespace
}  // namespace kunnat::loading
