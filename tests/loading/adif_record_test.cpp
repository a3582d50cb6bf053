// SPDX-License-Identifier: GPL-3.0-or-later
// Which ADIF records are contacts with Finland or Åland, and their municipality number.
#include "loading/adif_record.hpp"

#include <gtest/gtest.h>

#include "runtime/contacts/bands.hpp"

namespace kunnat::loading {
namespace {

// The number of the one record in fields, or "-" where the record is no contact with Finland or
// Åland and the number field does not count for every record.
Text numberOf(std::string_view fields, std::string_view numberField, bool everyRecord) {
  Text number = "(no record)";
  AdifReader reader(
      [&](const AdifRecord& record) {
        const bool counts = (everyRecord && !numberField.empty()) || isFinnishContact(record);
        number = counts ? numberFieldValue(record, !numberField.empty()) : Text("-");
      },
      numberField);
  reader.feed(Text(fields) + "<EOR>");
  reader.finish();
  return number;
}

TEST(AdifRecord, OnlyAContactWithFinlandOrAlandHasANumberByTheFirstRuleThatApplies) {
  const struct {
    Text fields, numberField;
    bool everyRecord;
    Text number;
  } cases[] = {
      {"<DXCC:3>224<STATE:3>670<NOTES:3>614", "", false, "670"},
      {"<dxcc:1>5<state:3>015<comment:3>601", "", false, "015"},
      {"<DXCC:4>0224<STATE:5> 670 ", "", false, "670"},
      // Another entity: Denmark, Market Reef, Estonia; its NOTES or COMMENT is no municipality.
      {"<DXCC:3>221<STATE:3>015", "", false, "-"},
      {"<DXCC:3>221<STATE:3>015<NOTES:8>601 Sund", "", false, "-"},
      {"<CALL:4>OJ0B<DXCC:3>167<STATE:3>015", "", false, "-"},
      {"<DXCC:2>52<STATE:3>012<COMMENT:3>602", "", false, "-"},
      // A contest log's serial numbers in COMMENT.
      {"<CALL:6>SN5O/P<COMMENT:7>771 001", "", false, "-"},
      {"<CALL:4>9A6C<COMMENT:3>001", "", false, "-"},
      // The entity says it, whatever the call.
      {"<CALL:5>OH6FI<DXCC:3>221<STATE:3>670", "", false, "-"},
      {"<CALL:6>OZ1ABC<DXCC:3>224<STATE:3>670", "", false, "670"},
      // No DXCC: a call of Finland or Åland, in any letter case; a prefix before "/" decides.
      {"<CALL:5>OH6FI<STATE:3>670", "", false, "670"},
      {"<CALL:6>OG0ABC<STATE:3>001", "", false, "001"},
      {"<CALL:5>of8xy<DXCC:0><STATE:3>805", "", false, "805"},
      {"<CALL:7> OI1ABC<STATE:3>100", "", false, "100"},
      {"<CALL:7>OH/DL1A<NOTES:3>601", "", false, "601"},
      {"<CALL:7>OH2XX/P<COMMENT:3>201", "", false, "201"},
      {"<CALL:8>DL/OH2XX<NOTES:3>201", "", false, "-"},
      {"<CALL:4>OJ0B<STATE:3>015", "", false, "-"},
      {"<CALL:6>OZ2ABC<STATE:3>015<NOTES:3>701", "", false, "-"},
      {"<STATE:3>670<NOTES:3>614", "", false, "-"},
      // A STATE that is not three digits gives way to NOTES, and a blank NOTES to COMMENT.
      {"<DXCC:3>224<STATE:2>67<NOTES:3>614", "", false, "614"},
      {"<DXCC:3>224<STATE:4>6701<NOTES:3>614", "", false, "614"},
      {"<DXCC:3>224<STATE:3>67a<NOTES:3>614", "", false, "614"},
      {"<DXCC:3>224<STATE:0><NOTES:4> 614", "", false, "614"},
      {"<DXCC:3>224<NOTES:2>  <COMMENT:3>614", "", false, "614"},
      // A field named by the setting is the only one read, of a Finnish contact unless :all.
      {"<DXCC:3>224<STATE:3>670<APP_K:3>614", "APP_K", false, "614"},
      {"<DXCC:3>224<STATE:3>670<NOTES:3>614", "APP_K", false, ""},
      {"<DXCC:3>221<APP_K:3>614", "APP_K", false, "-"},
      {"<DXCC:3>221<APP_K:3>614", "APP_K", true, "614"},
      {"<DXCC:3>221<STATE:3>015", "STATE", true, "015"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberOf(c.fields, c.numberField, c.everyRecord), c.number)
        << c.fields << " / " << c.numberField << (c.everyRecord ? ":all" : "");
  }
}

TEST(AdifRecord, TheWholeContactAndItsOldLayout) {
  AdifRecord record;
  Contact contact;
  AdifReader reader(
      [&](const AdifRecord& r) {
        contactFrom(contact, r,
                    runtime::bandOf(r.value(AdifField::freq), r.value(AdifField::band)));
      },
      "");
  reader.feed(
      "<QSO_DATE:8>20240101<TIME_ON:6>120030<CALL:11>OH/DL1ABC/P<FREQ:8>1296.200<BAND:4>23CM"
      "<MODE:6>OLIVIA<SUBMODE:12>OLIVIA "
      "8/250<RST_SENT:3>599<RST_RCVD:3>579<LOTW_QSL_RCVD:1>Y<EOR>");
  reader.finish();
  EXPECT_EQ(contact.call, "OH/DL1ABC/P");
  EXPECT_EQ(contact.band, "23cm");
  EXPECT_EQ(contact.freq, "1296.200");
  EXPECT_EQ(contact.submode, "OLIVIA 8/250");
  EXPECT_EQ(contact.confirmedBy, 2);
  Text line;
  writeLogRecord(line, contact, "601");
  EXPECT_EQ(line,
            "010124"
            "1200"
            "OH/DL1ABC/"
            " 599579"
            "1G2"
            "OLIV"
            " 601");
}

}  // namespace
}  // namespace kunnat::loading
