// SPDX-License-Identifier: GPL-3.0-or-later
// Which contacts count: the records each setting lets through the log load, of an ADIF log and
// of an old one.
#include <gtest/gtest.h>

#include "loading/log_load.hpp"
#include "runtime/confirmed_ways.hpp"
#include "support/fakes.hpp"

namespace kunnat::loading {
namespace {

// One ADIF contact with 601 in NOTES and the confirmation fields given.
Text contact(std::string_view call, std::string_view fields) {
  // The length in each ADIF tag is taken from the call itself, so a call of any size is read
  // whole: OH6LAST gives <CALL:7>OH6LAST. With no DXCC field, the call's own prefix is what makes
  // the record a Finnish contact.
  return "<CALL:" + std::to_string(call.size()) + ">" + Text(call) + "<NOTES:3>601" + Text(fields) +
         "<EOR>\r\n";
}

// Crosses five settings with eleven records. Each pair loads a two-contact log for 601, so the
// count (1 or 2) and the call kept in the slot both tell whether the second contact got through.
TEST(ConfirmedOnly, EachSettingCountsTheRecordsConfirmedInItsWays) {
  const struct {
    std::string_view fields;
    bool confirmed;  // in any way, as the reports tell it when nothing is set
    // In each row, confirmed above is true exactly when at least one of these three is; keep that
    // when adding a row, since the "any" setting is judged by it.
    bool qsl, lotw, eqsl;
  } records[] = {
      {"", false, false, false, false},
      {"<QSL_RCVD:1>Y", true, true, false, false},
      {"<qsl_rcvd:1>v", true, true, false, false},
      {"<QSL_RCVD:1>N<QSL_SENT:1>Y", false, false, false, false},
      {"<QSL_RCVD:1>R", false, false, false, false},
      {"<QSL_RCVD:1>I", false, false, false, false},
      {"<QSL_RCVD:2>YY", false, false, false, false},
      {"<LOTW_QSL_RCVD:1>Y", true, false, true, false},
      {"<LOTW_QSL_SENT:1>Y<LOTW_QSL_RCVD:1>N", false, false, false, false},
      {"<EQSL_QSL_RCVD:1>V", true, false, false, true},
      {"<EQSL_QSL_RCVD:1>Y<LOTW_QSL_RCVD:1>Y", true, false, true, true},
  };
  // Each setting is paired with a rule that works out the expected answer from a record's flags. A
  // list is a union in any order and letter case, and the empty setting lets unconfirmed records
  // through too.
  const struct {
    std::string_view setting;
    bool (*counts)(bool confirmed, bool qsl, bool lotw, bool eqsl);
  } settings[] = {
      {"", [](bool, bool, bool, bool) { return true; }},
      {"qsl", [](bool, bool qsl, bool, bool) { return qsl; }},
      {"lotw", [](bool, bool, bool lotw, bool) { return lotw; }},
      {"eqsl,QSL", [](bool, bool qsl, bool, bool eqsl) { return qsl || eqsl; }},
      {"any", [](bool confirmed, bool, bool, bool) { return confirmed; }},
  };
  for (const auto& setting : settings) {
    for (const auto& r : records) {
      support::FakeConsole fake;
      ProgramState state;
      state.municipalities = {"601Kaskinen", terminator};
      state.districtDigit = "6";
      runtime::LogRules rules;
      rules.confirmedWays = *runtime::confirmedWaysFrom(setting.setting);
      rules.confirmedFrom = "KUNNAT_CONFIRMED";
      // An earlier contact that counts under every setting shows which one is kept last.
      state.logPath = fake.files.write(
          "loki.adi", "<EOH>" +
                          contact("OH6FIRST", "<QSL_RCVD:1>Y<LOTW_QSL_RCVD:1>Y<EQSL_QSL_RCVD:1>Y") +
                          contact("OH6LAST", r.fields));
      loadLog(fake.console, state, rules);
      const bool counts = setting.counts(r.confirmed, r.qsl, r.lotw, r.eqsl);
      // The slot exists because 601 is in the municipality table and begins with the district
      // digit; without either there would be no slot to dereference.
      const LogSlot& slot = *state.logTable.slotFor("601");
      const std::string name =
          "setting '" + std::string(setting.setting) + "', " + std::string(r.fields);
      EXPECT_EQ(state.logTable.counted(), counts ? 2 : 1) << name;
      // Characters 11 to 20 hold the call, filled with blanks to ten. Under "qsl", a record with
      // only LOTW_QSL_RCVD is passed over, so OH6FIRST stays.
      EXPECT_EQ(runtime::mid(slot.record, 11, 10), counts ? "OH6LAST   " : "OH6FIRST  ") << name;
      // True even where an unconfirmed OH6LAST replaced the record, because the first contact's
      // confirmation stays with the slot.
      EXPECT_TRUE(slot.confirmed) << name;
      EXPECT_TRUE(fake.notices.lines().empty()) << name;
    }
  }
}

TEST(ConfirmedOnly, AnUnconfirmedLastContactStillShowsAndTheEarlierConfirmationCounts) {
  support::FakeConsole fake;
  ProgramState state;
  runtime::LogRules rules;
  rules.confirmedFrom = "KUNNAT_CONFIRMED";
  state.municipalities = {"601Kaskinen", "602Kauhava", terminator};
  state.districtDigit = "6";
  state.logPath =
      fake.files.write("loki.adi", "<EOH>" + contact("OH6A", "<QSL_RCVD:1>Y") +
                                       contact("OH6B", "") + "<CALL:4>OH6C<NOTES:3>602<EOR>");
  loadLog(fake.console, state, rules);
  EXPECT_EQ(runtime::mid(state.logTable.slotFor("601")->record, 11, 4), "OH6B");
  EXPECT_TRUE(state.logTable.slotFor("601")->confirmed);
  // 602 has only an unconfirmed contact, so the confirmation of 601 must not spread to another
  // slot.
  EXPECT_FALSE(state.logTable.slotFor("602")->confirmed);
}

TEST(ConfirmedOnly, AnOldLogCountsNothingAndSaysWhyOnce) {
  support::FakeConsole fake;
  ProgramState state;
  runtime::LogRules rules;
  rules.confirmedFrom = "KUNNAT_CONFIRMED";
  state.municipalities = {"601Kaskinen", terminator};
  state.districtDigit = "6";
  // The columns before the number add up to 35 characters, which puts 601 at character 36, where
  // the number is read.
  const Text line =
      "120392"
      "1200"
      "OH6AAA    "
      " 59 59  14SSB  601";
  state.logPath = fake.files.write("loki.txt", line + "\r\n");
  loadLog(fake.console, state, rules);
  EXPECT_EQ(state.logTable.counted(), 1);
  EXPECT_TRUE(fake.notices.lines().empty());

  rules.confirmedWays = *runtime::confirmedWaysFrom("lotw");
  loadLog(fake.console, state, rules);
  // The second load on the same console checks that the notice is not repeated.
  loadLog(fake.console, state, rules);
  EXPECT_EQ(state.logTable.counted(), 0);
  // The slot is still there but empty: the record kept by the load without a setting does not
  // survive the next one.
  EXPECT_EQ(state.logTable.slotFor("601")->record, "");
  EXPECT_EQ(fake.notices.lines(),
            std::vector<std::string>{
                "KUNNAT_CONFIRMED: loki.txt is not an ADIF log and records no confirmations"});
}

TEST(ConfirmedOnly, TheOldLogsTypedPathIsToldInUtf8) {
  support::FakeConsole fake;
  ProgramState state;
  runtime::LogRules rules;
  rules.confirmedFrom = "KUNNAT_CONFIRMED";
  state.municipalities = {"601Kaskinen", terminator};
  state.districtDigit = "6";
  rules.confirmedWays = *runtime::confirmedWaysFrom("qsl");
  // Byte 94 is ö in the DOS code pages, and the notice must give it as the two UTF-8 bytes c3 b6.
  // The log holds just an empty line, so the notice does not depend on a contact being turned
  // away.
  state.logPath = fake.files.write("l\x94ki.txt", "\r\n");
  loadLog(fake.console, state, rules);
  EXPECT_EQ(
      fake.notices.lines(),
      std::vector<std::string>{
          "KUNNAT_CONFIRMED: l\xc3\xb6ki.txt is not an ADIF log and records no confirmations"});
}

}  // namespace
}  // namespace kunnat::loading
