// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF load writes a counted contact only where its slot keeps it, and the last read of each
// slot when the piece of the log it came in ends: the slots must come out as if every contact
// had been written as it was read, however the log is cut and in whatever order its dates come.
#include "loading/adif_log_load.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loading/adif_record.hpp"
#include "runtime/contacts/bands.hpp"
#include "support/fakes.hpp"

namespace kunnat::loading {
namespace {

std::string field(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

std::string record(std::string_view date, std::string_view time, std::string_view number,
                   std::string_view freq, std::string_view qsl = "",
                   std::string_view call = "OH6FI") {
  std::string out = field("QSO_DATE", date) + field("TIME_ON", time) + field("CALL", call) +
                    field("FREQ", freq) + field("MODE", "CW") + field("RST_SENT", "599") +
                    field("NOTES", number);
  if (!qsl.empty()) out += field("QSL_RCVD", qsl);
  return out + "<EOR>\r\n";
}

// Out of date order, times of four, six and more characters, an undated contact, a date and a
// call that are not printable ASCII, confirmed contacts, equal times: each of 601 and 602 gets
// a new first, last and confirming contact more than once.
std::string outOfOrderLog() {
  return "header<EOH>\r\n" + record("20230105", "1200", "601", "7.010") +
         record("20230103", "120000", "601", "14.020", "Y") +
         record("20230105", "120001", "602", "3.520") + record("", "0000", "601", "21.050") +
         record("20230107", "0800", "601", "28.010", "", "OH6\xc3\xa4") +
         record("20230102", "1234567890", "602", "145.500", "V") +
         record("20230102", "123456789", "602", "10.110") +
         record("2023010\x01", "1000", "601", "1.830") +
         record("20230107", "080000", "601", "18.080") +
         record("20230101", "2359", "602", "50.100", "Y") + record("20230109", "0000", "602", "") +
         record("20230104", "0101", "601", "0.136", "y") +
         record("20230109", "000000", "602", "24.900");
}

// The log read into a table of district 6 in pieces of at most piece bytes.
LogTable loaded(std::string_view log, std::size_t piece, const LogRules& rules = {}) {
  MunicipalityTable municipalities{};
  municipalities[0] = "601Alajärvi";
  municipalities[1] = "602Alavus";
  municipalities[2] = terminator;
  LogTable table;
  table.setNumbers(municipalities, "6");
  DistrictTables tables{};
  tables[6] = &table;
  PassedOver passed;
  support::MemoryByteSource bytes(log, piece);
  readAdifLog(bytes, rules, tables, passed);
  return table;
}

// The same log with each contact written as it is read and counted as a Contact.
LogTable countedOneByOne(std::string_view log) {
  LogTable table = loaded("", 1);
  AdifReader reader(
      [&](const AdifRecord& read) {
        Text storage;
        LogSlot* slot = table.slotFor(numberFieldView(read, false, storage, 3));
        if (!slot) return;
        const std::optional<std::size_t> band =
            runtime::bandOf(read.value(AdifField::freq), read.value(AdifField::band));
        Contact contact;
        contactFrom(contact, read, band);
        table.count(*slot, contact, band ? static_cast<int>(*band) : -1, contact.confirmedBy != 0);
      },
      {});
  reader.feed(log);
  reader.finish();
  return table;
}

void expectSameSlots(const LogTable& table, const LogTable& expected, std::string_view how) {
  ASSERT_EQ(table.size(), expected.size());
  EXPECT_EQ(table.counted(), expected.counted()) << how;
  for (int i = 0; i < table.size(); ++i) {
    const LogSlot& slot = table[i];
    const LogSlot& want = expected[i];
    EXPECT_EQ(slot.contacts, want.contacts) << how;
    EXPECT_EQ(slot.confirmed, want.confirmed) << how;
    EXPECT_EQ(slot.first, want.first) << slot.number << " first, " << how;
    EXPECT_EQ(slot.last(), want.last()) << slot.number << " last, " << how;
    EXPECT_EQ(slot.lastRead, want.lastRead) << slot.number << " last read, " << how;
    EXPECT_EQ(slot.confirming, want.confirming) << slot.number << " confirming, " << how;
    EXPECT_EQ(slot.bandsWorked, want.bandsWorked) << how;
    EXPECT_EQ(slot.bandsConfirmed, want.bandsConfirmed) << how;
  }
}

TEST(AdifLogLoad, TheSlotsAreAsIfEachContactWereWrittenAsRead) {
  const std::string log = outOfOrderLog();
  const LogTable expected = countedOneByOne(log);
  // The expectation itself: the earliest, latest and first confirmed by date and time.
  const LogSlot& kaskinen = *expected.slotFor("601");
  EXPECT_EQ(kaskinen.contacts, 7);
  EXPECT_EQ(kaskinen.first.date, "");
  EXPECT_EQ(kaskinen.last().time, "080000");
  EXPECT_EQ(kaskinen.lastRead.date, "20230104");
  EXPECT_EQ(kaskinen.confirming.date, "20230103");
  const LogSlot& alavus = *expected.slotFor("602");
  EXPECT_EQ(alavus.first.date, "20230101");
  EXPECT_EQ(alavus.last().time, "000000");
  EXPECT_EQ(alavus.confirming.time, "2359");

  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{100}, log.size()}) {
    expectSameSlots(loaded(log, piece), expected, "pieces of " + std::to_string(piece));
  }
  // A log read again from clean slots leaves nothing of the first read unwritten.
  LogTable again = loaded(log, 64);
  again.clearSlots();
  EXPECT_TRUE(again.holdsNothing());
}

TEST(AdifLogLoad, WhereOnlyConfirmedContactsCountTheOthersAreChased) {
  LogRules rules;
  rules.confirmedWays.ways = runtime::ConfirmedWays::qsl;
  const LogTable table = loaded(outOfOrderLog(), 7, rules);
  const LogSlot& kaskinen = *table.slotFor("601");
  EXPECT_EQ(kaskinen.contacts, 2);
  EXPECT_EQ(kaskinen.first.date, "20230103");
  EXPECT_EQ(kaskinen.lastRead.date, "20230104");
  EXPECT_TRUE(kaskinen.toChase.empty());
  const LogSlot& alavus = *table.slotFor("602");
  EXPECT_EQ(alavus.contacts, 2);
  EXPECT_EQ(alavus.confirming.date, "20230101");
}

}  // namespace
}  // namespace kunnat::loading
