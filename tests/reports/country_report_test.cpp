// SPDX-License-Identifier: GPL-3.0-or-later
// The report's lines from tables in memory: the text form, the table form, the needed ones only.
#include "reports/country_report.hpp"

#include <gtest/gtest.h>

#include "reports/district.hpp"

namespace kunnat::support {
namespace {

// A district loaded as the report loads it: its entries, and the records kept in its log table,
// each with its century and whether it is confirmed.
struct Kept {
  Text record;
  Text century;
  bool confirmed;
};

loading::District districtOf(char digit, const std::vector<Text>& entries,
                             const std::vector<Kept>& records) {
  loading::District district;
  district.digit = digit;
  std::size_t slot = 0;
  for (const Text& entry : entries) district.municipalities.at(slot++) = entry;
  district.municipalities.at(slot) = loading::terminator;
  district.log.setNumbers(district.municipalities, Text(1, digit));
  for (const Kept& kept : records) {
    loading::LogSlot* s = district.log.slotFor(loading::recordNumber(kept.record));
    if (s) district.log.keep(*s, kept.record, kept.century, kept.confirmed);
  }
  return district;
}

std::vector<Text> reportLines(const std::vector<loading::District>& districts,
                              const reports::ReportForm& form) {
  std::vector<Text> lines;
  // In UTF-8, as the data's glyphs go to a UTF-8 terminal.
  reports::writeCountryReport(districts, form, runtime::GlyphEncoder::utf8(),
                              [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

std::vector<loading::District> example() {
  std::vector<loading::District> districts;
  districts.push_back(districtOf(
      '0', {"001Br\x84nd\x94", "002Ecker\x94"},
      {{logLine("070523", "1447", "OH0SKW", "599", "599", " 50", "FT8", "002"), "20", true}}));
  districts.push_back(districtOf(
      '6', {"614Jyv\x84skyl\x84", "670Sein\x84joki", "699Nimi\tsarkaimella"},
      {{logLine("120391", "0800", "OH6AAA", "59", "57", "3.5", "SSB", "670"), "", false},
       {logLine("010125", "2359", "OH6BBB/P", "59", "57", "144", "FM", "614"), "", false}}));
  return districts;
}

TEST(CountryReport, EachMunicipalityWithItsContactThenTheTotals) {
  EXPECT_EQ(reportLines(example(), {}),
            (std::vector<Text>{
                "District 0",
                "001  Brändö",
                "002  Eckerö                07.05.23  1447  OH0SKW       50  FT8   confirmed",
                "District 0: worked 1 of 2, confirmed 1",
                "",
                "District 6",
                "614  Jyväskylä             01.01.25  2359  OH6BBB/P    144  FM    not confirmed",
                "670  Seinäjoki             12.03.91  0800  OH6AAA      3.5  SSB   not confirmed",
                "699  Nimi sarkaimella",
                "District 6: worked 2 of 3, confirmed 0",
                "",
                // Two districts of ten: the total says so.
                "Whole country, 2 of 10 districts: worked 3 of 5, confirmed 1",
            }));
  reports::ReportForm needed;
  needed.needed = true;
  needed.countryTotals = false;
  EXPECT_EQ(reportLines(example(), needed),
            (std::vector<Text>{"District 0", "001  Brändö",
                               "District 0: worked 1 of 2, confirmed 1", "", "District 6",
                               "699  Nimi sarkaimella", "District 6: worked 2 of 3, confirmed 0"}));
}

TEST(CountryReport, TheTableHasAHeaderAndARowAMunicipalityWithFullDates) {
  reports::ReportForm tsv;
  tsv.tsv = true;
  EXPECT_EQ(reportLines(example(), tsv),
            (std::vector<Text>{
                reports::reportTsvHeader,
                "0\t001\tBrändö\t0\t0\t\t\t\t\t",
                "0\t002\tEckerö\t1\t1\t2023-05-07\t1447\tOH0SKW\t50\tFT8",
                // An old log gives no century: from 50 on the 1900s, before it the 2000s.
                "6\t614\tJyväskylä\t1\t0\t2025-01-01\t2359\tOH6BBB/P\t144\tFM",
                "6\t670\tSeinäjoki\t1\t0\t1991-03-12\t0800\tOH6AAA\t3.5\tSSB",
                "6\t699\tNimi sarkaimella\t0\t0\t\t\t\t\t",
            }));
  tsv.needed = true;
  EXPECT_EQ(reportLines(example(), tsv).size(), 3u);
}

}  // namespace
}  // namespace kunnat::support
