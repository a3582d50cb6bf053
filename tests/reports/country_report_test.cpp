// SPDX-License-Identifier: GPL-3.0-or-later
// The report's lines from tables in memory: the text form, the tables (TSV, CSV), the needed ones
// with what to chase, the grid by band, what was passed over.
#include "reports/country_report.hpp"

#include <gtest/gtest.h>

#include "reports/district.hpp"
#include "runtime/confirmed_ways.hpp"
#include "runtime/contacts/bands.hpp"

namespace kunnat::support {
namespace {

using loading::Contact;
using runtime::ConfirmedWays;

// A contact counted (or, where counted is false, only chased) for the number.
struct Counted {
  // The three-digit number that opens one of the district's entries, such as 002 for 002Ecker\x94.
  // districtOf uses the slot it looks up without a check, so the number must be among those
  // entries.
  Text number;
  Contact contact;
  bool counted = true;
};

// Dates are given as YYYYMMDD and times as HHMM or HHMMSS; the expected lines show how each form
// prints. Ways is a mask of ConfirmedWays bits, and 0 leaves the contact unconfirmed.
Contact qso(Text date, Text time, Text call, Text band, Text mode, std::uint8_t ways = 0,
            Text submode = "") {
  Contact c;
  c.date = std::move(date);
  c.time = std::move(time);
  c.call = std::move(call);
  c.band = std::move(band);
  c.mode = std::move(mode);
  c.submode = std::move(submode);
  c.confirmedBy = ways;
  return c;
}

// Each entry is a three-digit number with the name joined on, its glyphs single bytes: \x84 comes
// out as ä and \x94 as ö. The shown mask says which ways count as confirmation; the default 7
// takes the three lowest bits.
loading::District districtOf(char digit, const std::vector<Text>& entries,
                             const std::vector<Counted>& contacts, std::uint8_t shown = 7) {
  loading::District district = emptyDistrict(digit, entries);
  for (const Counted& c : contacts) {
    loading::LogSlot& s = *district.log.slotFor(c.number);
    const std::optional<std::size_t> band = runtime::bandNamed(c.contact.band);
    // A band name that is not known becomes -1, so the contact still reaches the log, only without
    // a band.
    const int index = band ? static_cast<int>(*band) : -1;
    if (c.counted) {
      // The confirmed flag is worked out here from the mask: with shown set to lotw alone, a
      // contact confirmed only by qsl is counted as worked but not as confirmed.
      district.log.count(s, c.contact, index, (c.contact.confirmedBy & shown) != 0);
      loading::LogTable::place(s, "x");
    } else {
      // A contact to chase is neither counted nor placed, so its municipality still stands as
      // needed.
      loading::LogTable::chase(s, c.contact, index);
    }
  }
  return district;
}

std::vector<Text> reportLines(const loading::CountryLoad& load, const reports::ReportForm& form) {
  std::vector<Text> lines;
  // In UTF-8, as the data's glyphs go to a UTF-8 terminal.
  reports::writeCountryReport(load, form, runtime::GlyphEncoder::utf8(),
                              [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

// Five municipalities, of which 002, 614 and 670 are worked and only 002 is confirmed. The later
// contact of 614 is given first, so the expected last and first contacts show that dates decide,
// not the order of counting. The quote in OH6"B and the tab in the name of 699 are there for the
// quoting tests.
loading::CountryLoad example() {
  loading::CountryLoad load;
  load.districts.push_back(
      districtOf('0', {"001Br\x84nd\x94", "002Ecker\x94"},
                 {{"002", qso("19910306", "0546", "OH0TAD", "40m", "CW", ConfirmedWays::qsl)},
                  {"002", qso("20230507", "144700", "OH0SKW", "6m", "FT8", ConfirmedWays::lotw)}}));
  load.districts.push_back(
      districtOf('6', {"614Jyv\x84skyl\x84", "670Sein\x84joki", "699Nimi\tsarkaimella"},
                 {{"670", qso("19910312", "0800", "OH6AAA", "80m", "SSB")},
                  {"614", qso("20250101", "2359", "OH/DL1ABC/P", "23cm", "MFSK", 0, "FT4")},
                  {"614", qso("20240101", "1200", "OH6\"B", "2190m", "CW")}}));
  return load;
}

TEST(CountryReport, EachMunicipalityWithItsWholeLastContactThenTheTotals) {
  // Text lines cut the time 144700 to 1447, show the submode FT4 in place of MFSK and turn the tab
  // in a name into a space. A second line follows only where it adds a contact: 670, with a single
  // one, has none.
  EXPECT_EQ(
      reportLines(example(), {}),
      (std::vector<Text>{
          "District 0",
          "001  Brändö",
          "002  Eckerö                2023-05-07  1447  OH0SKW        6m      FT8       2 contacts "
          " "
          "confirmed (card)",
          "     confirmed by: 1991-03-06  0546  OH0TAD        40m     CW",
          "District 0: worked 1 of 2, confirmed 1",
          "",
          "District 6",
          "614  Jyväskylä             2025-01-01  2359  OH/DL1ABC/P   23cm    FT4       2 contacts "
          " "
          "not confirmed",
          "     first: 2024-01-01  1200  OH6\"B         2190m   CW",
          "670  Seinäjoki             1991-03-12  0800  OH6AAA        80m     SSB       1 contact  "
          "not confirmed",
          "699  Nimi sarkaimella",
          "District 6: worked 2 of 3, confirmed 0",
          "",
          // Two districts of ten: the total says so.
          "Whole country, 2 of 10 districts: worked 3 of 5, confirmed 1",
      }));
  // Only 001 and 699 have no contact and stay listed, yet the district totals still count every
  // municipality. Without the country totals the blank line after the last district goes too.
  reports::ReportForm needed;
  needed.needed = true;
  needed.countryTotals = false;
  EXPECT_EQ(reportLines(example(), needed),
            (std::vector<Text>{"District 0", "001  Brändö",
                               "District 0: worked 1 of 2, confirmed 1", "", "District 6",
                               "699  Nimi sarkaimella", "District 6: worked 2 of 3, confirmed 0"}));
}

TEST(CountryReport, TheTablesQuoteWhatWouldBreakARowAndKeepTheFirstTenColumns) {
  reports::ReportForm tsv;
  tsv.table = reports::TableForm::tsv;
  const std::vector<Text> rows = reportLines(example(), tsv);
  // The header and one row for each of the five municipalities; a table has no total rows here.
  ASSERT_EQ(rows.size(), 6u);
  // The first 60 characters are exactly the ten leading columns, so columns after them may change
  // without failing this check.
  EXPECT_EQ(rows[0].substr(0, 60),
            "district\tcode\tname\tworked\tconfirmed\tdate\ttime\tcall\tband\tmode");
  // A municipality without contacts keeps all its empty fields, so that every row has the same
  // columns; the lone 0 among them is the number of contacts.
  EXPECT_EQ(rows[1], "0\t001\tBrändö\t0\t0\t\t\t\t\t\t\t\t0\t\t\t\t\t\t\t\t\t\t");
  // Unlike the text form, the table keeps the time as logged, 144700, and gives mode and submode a
  // column each.
  EXPECT_EQ(rows[2],
            "0\t002\tEckerö\t1\t1\t2023-05-07\t144700\tOH0SKW\t6m\tFT8\t\t\t2\t1991-03-06\t0546\t"
            "OH0TAD\t1991-03-06\t0546\tOH0TAD\t40m\tCW\tcard\t");
  EXPECT_EQ(rows[3],
            "6\t614\tJyväskylä\t1\t0\t2025-01-01\t2359\tOH/DL1ABC/P\t23cm\tMFSK\tFT4\t\t2\t"
            "2024-01-01\t1200\t\"OH6\"\"B\"\t\t\t\t\t\t\t");
  // A tab in a name is kept, quoted.
  EXPECT_EQ(rows[5].substr(0, 24), "6\t699\t\"Nimi\tsarkaimella\"");

  reports::ReportForm csv;
  csv.table = reports::TableForm::csv;
  csv.needed = true;
  const std::vector<Text> csvRows = reportLines(example(), csv);
  ASSERT_EQ(csvRows.size(), 3u);
  EXPECT_EQ(csvRows[0].substr(0, 30), "district,code,name,worked,conf");
  // The tab needs no quotes here, since only a comma separates the fields.
  EXPECT_EQ(csvRows[2], "6,699,Nimi\tsarkaimella,0,0,,,,,,,,0,,,,,,,,,,");
}

TEST(CountryReport, NeededWhereOnlyConfirmedCountListsTheContactsToChase) {
  loading::CountryLoad load;
  std::vector<Counted> contacts = {
      {"006", qso("20240101", "1200", "OH0RX", "20m", "SSB"), false},
      {"005", qso("19910409", "0228", "OH0DI", "80m", "SSB", ConfirmedWays::lotw)},
  };
  // Ten contacts, from 10 to 19 February; starting at 10 keeps the day at two digits without
  // padding.
  for (int day = 10; day < 20; ++day) {
    contacts.push_back(
        {"007",
         qso("202402" + std::to_string(day), "0000", "OH0C" + std::to_string(day), "40m", "CW"),
         false});
  }
  // Only lotw counts here, which confirms 005 and so keeps it off the list.
  load.districts.push_back(districtOf('0', {"005Geta", "006Hammarland", "007Jomala", "008Kumlinge"},
                                      contacts, ConfirmedWays::lotw));
  reports::ReportForm form;
  form.needed = true;
  form.confirmedOnly = true;
  form.countryTotals = false;
  const std::vector<Text> lines = reportLines(load, form);
  // The heading, two lines for 006, ten for 007 (its own, eight contacts and the rest summed up),
  // one for 008 and the district's total make 15.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[1], "006  Hammarland            worked, not confirmed: 1 contact");
  EXPECT_EQ(lines[2], "     2024-01-01  1200  OH0RX         20m     SSB");
  EXPECT_EQ(lines[3], "007  Jomala                worked, not confirmed: 10 contacts");
  EXPECT_EQ(lines[4], "     2024-02-12  0000  OH0C12        40m     CW");  // the latest eight
  EXPECT_EQ(lines[11], "     2024-02-19  0000  OH0C19        40m     CW");
  EXPECT_EQ(lines[12], "     and 2 earlier");
  EXPECT_EQ(lines[13], "008  Kumlinge");
  // In a table, the contacts to chase in one field.
  form.table = reports::TableForm::tsv;
  const std::vector<Text> rows = reportLines(load, form);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].substr(rows[1].rfind('\t') + 1), "2024-01-01 OH0RX 20m SSB");
}

TEST(CountryReport, TheGridMarksEachBandWorkedOrConfirmedWithTheBandsTotals) {
  reports::ReportForm grid;
  grid.byBand = true;
  // Both districts get the same columns, the bands worked in either, longest wavelength first. The
  // totals count municipalities, and one marked C counts as worked too: 002 adds 1 to both rows
  // under 40m.
  EXPECT_EQ(reportLines(example(), grid),
            (std::vector<Text>{
                "District 0               2190m  80m    40m    6m     23cm",
                "001  Brändö",
                "002  Eckerö                            C      C",
                "worked                   0      0      1      1      0",
                "confirmed                0      0      1      1      0",
                "District 6               2190m  80m    40m    6m     23cm",
                "614  Jyväskylä           W                           W",
                "670  Seinäjoki                  W",
                "699  Nimi sarkaimella",
                "worked                   1      1      0      0      1",
                "confirmed                0      0      0      0      0",
            }));
  grid.table = reports::TableForm::csv;
  const std::vector<Text> rows = reportLines(example(), grid);
  EXPECT_EQ(rows[0], "district,code,name,2190m,80m,40m,6m,23cm");
  EXPECT_EQ(rows[2], "0,002,Eckerö,,,C,C,");
  // A total row leaves the code empty and puts its label in the name column.
  EXPECT_EQ(rows[3], "0,,worked,0,0,1,1,0");
}

TEST(CountryReport, WhatWasPassedOverIsToldAfterTheTotalsOrAlone) {
  loading::CountryLoad load = example();
  load.passed.notFinnish = 21;
  load.passed.noNumber = 2;
  // Keyed by the number as an integer; the report pads it back to three digits, 51 to 051.
  load.passed.unlisted[51] = 3;
  load.passed.unlisted[999] = 1;
  const std::vector<Text> lines = reportLines(load, {});
  const std::vector<Text> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<Text>{
                      "",
                      "Passed over:",
                      "  records not with Finland or Aland: 21",
                      "  contacts with Finland or Aland without a municipality number: 2",
                      "  number 051 (Märket, deleted): 3",
                      "  number 999, not in the list: 1",
                  }));
  // Asked for alone, the list replaces the districts and totals, and reasons without a number
  // leave that field empty.
  reports::ReportForm skipped;
  skipped.skipped = true;
  skipped.table = reports::TableForm::tsv;
  EXPECT_EQ(reportLines(load, skipped),
            (std::vector<Text>{"reason\tnumber\tcount", "not_finnish\t\t21", "no_number\t\t2",
                               "deleted\t051\t3", "not_listed\t999\t1"}));
}

}  // namespace
}  // namespace kunnat::support
