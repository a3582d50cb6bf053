// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat --report as a script runs it: against the listing the full-screen program shows for every
// district of the example data, as a table read back, and with every fault and its exit status.
// The peak memory of a report on logs made to cost it is measured too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "e2e/test_folder.hpp"
#include "support/sanitizers.hpp"

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;

using Outcome = ProgramResult;

// Runs the binary in folder with the arguments, keys on standard input, the settings added to
// the environment after LANG=C.UTF-8, and standard output to outPath (read back when empty).
Outcome runKunnat(const fs::path& folder, std::vector<std::string> arguments,
                  const std::string& keys = "",
                  const std::vector<std::pair<std::string, std::string>>& settings = {},
                  const std::string& outPath = "") {
  std::vector<std::pair<std::string, std::string>> environment = {{"LANG", "C.UTF-8"}};
  environment.insert(environment.end(), settings.begin(), settings.end());
  return runProgram(folder, {.arguments = std::move(arguments),
                             .keys = keys,
                             .environment = environment,
                             .outPath = outPath});
}

// The cells of each row of a tab-separated table.
std::vector<std::vector<std::string>> tsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Empty cells are kept: a line "a", tab, tab, "b" gives "a", "" and "b".
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      cells.push_back(line.substr(start, tab - start));
    }
    // What follows the last tab is a cell even when empty, so a row has one cell more than it has
    // tabs.
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

const std::vector<std::string> header = {
    "district",       "code",           "name",           "worked",         "confirmed",
    "date",           "time",           "call",           "band",           "mode",
    "submode",        "freq",           "contacts",       "first_date",     "first_time",
    "first_call",     "confirmed_date", "confirmed_time", "confirmed_call", "confirmed_band",
    "confirmed_mode", "confirmed_by",   "to_chase"};

// The listing's three characters for the ADIF bands of the example log.
std::string bandLabel(const std::string& band) {
  const std::map<std::string, std::string> labels = {{"80m", "3.5"}, {"40m", "7"},  {"30m", "10"},
                                                     {"20m", "14"},  {"17m", "18"}, {"15m", "21"},
                                                     {"10m", "28"},  {"6m", "50"},  {"2m", "144"}};
  return labels.count(band) ? labels.at(band) : band;
}

class ReportE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testFolder("report");
    fs::copy(KUNNAT_EXAMPLES, folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
};

// What a listing row shows of a municipality's contact, by municipality code, and the worked count
// on its last page: read from the text frames of a piped listing.
struct Listing {
  std::map<std::string, std::string> contacts;  // call | date | band | mode
  std::string worked;
};

Listing listingOf(const fs::path& folder, const std::string& log, char district) {
  // For loki.adi and district 6 the keys are "1loki.adi", Enter, "26", six times Enter, and "5".
  const Outcome piped =
      runKunnat(folder, {}, "1" + log + "\r2" + district + std::string(6, '\r') + "5");
  EXPECT_EQ(piped.status, 0);
  Listing listing;
  std::istringstream lines(piped.out);
  for (std::string line; std::getline(lines, line);) {
    // The label is 23 characters long. The blanks around the number are kept, so a count of 45 is
    // stored as " 45 ", the form the caller compares with. A later total replaces an earlier one.
    const std::size_t total = line.find("Workittuja kuntia yht. ");
    if (total != std::string::npos)
      listing.worked = line.substr(total + 23, line.find(" kpl") - total - 23);
    // A municipality's row starts with a three-character code and two blanks. The length is tested
    // first because substr throws when its start lies past the end.
    const bool row = line.size() >= 5 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                     line.substr(3, 2) == "  ";
    if (!row) continue;
    // Columns count characters; the name before them may hold two-byte letters.
    std::u32string wide;
    // Each UTF-8 character becomes one element, its length told by its lead byte.
    // "Sein\xc3\xa4joki" is 10 bytes but 9 characters, so counting bytes would put the columns
    // after it one place off. Only ASCII is kept as it is; the cells read below need no more.
    for (std::size_t i = 0; i < line.size();) {
      const auto lead = static_cast<unsigned char>(line[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      wide.push_back(lead < 0x80 ? lead : U'?');
      i += length;
    }
    // Columns count from 1. A row that ends early gives a shorter text; blanks at the end are
    // dropped, those in front stay.
    const auto at = [&](std::size_t column, std::size_t width) {
      std::string text;
      for (std::size_t i = column - 1; i < column - 1 + width && i < wide.size(); ++i)
        text += static_cast<char>(wide[i]);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    const std::string code = line.substr(0, 3);
    // A row shorter than 30 characters ends before the call's column: the municipality has no
    // contact, and its text is empty.
    listing.contacts[code] =
        wide.size() >= 30 ? at(30, 10) + "|" + at(45, 6) + "|" + at(55, 3) + "|" + at(60, 3) : "";
  }
  return listing;
}

TEST_F(ReportE2e, TheReportShowsWhatTheListingShowsInEveryDistrict) {
  for (const std::string log : {"loki.adi", "loki.txt"}) {
    const Outcome report = runKunnat(folder, {"--report", "--tsv", log});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.err, "");
    const auto rows = tsvRows(report.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], header);
    std::map<char, int> worked;
    std::map<char, int> municipalities;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), header.size()) << report.out;
      ++municipalities[rows[i][0][0]];
      worked[rows[i][0][0]] += rows[i][3] == "1";
    }
    int total = 0;
    for (const auto& [district, count] : municipalities) total += count;
    EXPECT_EQ(total, 446);
    for (char district = '0'; district <= '9'; ++district) {
      const Listing listing = listingOf(folder, log, district);
      EXPECT_EQ(listing.worked, " " + std::to_string(worked[district]) + " ") << log << district;
      for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (r[0][0] != district) continue;
        ASSERT_TRUE(listing.contacts.count(r[1])) << log << " " << r[1];
        // The listing's date is DDMMYY as stored, the report's YYYY-MM-DD; the listing cuts the
        // call to 10 characters, the mode or submode to 3 and shows the band's old label.
        const std::string mode = r[10].empty() ? r[9] : r[10];
        const std::string shown = r[3] == "1" ? r[7].substr(0, 10) + "|" + r[5].substr(8, 2) +
                                                    r[5].substr(5, 2) + r[5].substr(2, 2) + "|" +
                                                    bandLabel(r[8]) + "|" + mode.substr(0, 3)
                                              : "";
        std::string listed = listing.contacts.at(r[1]);
        // The listing's band keeps its leading blanks.
        if (!listed.empty()) {
          const std::size_t bar = listed.find('|', listed.find('|') + 1);
          const std::size_t end = listed.find('|', bar + 1);
          std::string band = listed.substr(bar + 1, end - bar - 1);
          band.erase(0, band.find_first_not_of(' '));
          listed = listed.substr(0, bar + 1) + band + listed.substr(end);
        }
        EXPECT_EQ(shown, listed) << log << " " << r[1];
      }
    }
  }
}

TEST_F(ReportE2e, TheTextReportHasEachDistrictsTotalsAndTheCountrys) {
  const Outcome report = runKunnat(folder, {"--report", "loki.adi"});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.out.rfind("District 0\n", 0), 0u) << report.out;
  EXPECT_NE(report.out.find("\nDistrict 6: worked "), std::string::npos);
  EXPECT_NE(report.out.find(" of 87, confirmed "), std::string::npos);
  // The whole country's totals, then what was passed over.
  const std::size_t totals = report.out.find("\nWhole country: worked ");
  ASSERT_NE(totals, std::string::npos) << report.out;
  EXPECT_EQ(report.out.substr(report.out.find('\n', totals + 1), 15), "\n\nPassed over:\n");
  EXPECT_NE(report.out.find(" of 446, confirmed "), std::string::npos);
  EXPECT_NE(report.out.find("Sein\xc3\xa4joki"), std::string::npos);  // in the locale's UTF-8

  // One district, its needed ones only: no worked municipality among them, the totals the same.
  const Outcome needed = runKunnat(folder, {"--needed", "loki.adi", "--report", "--district=6"});
  ASSERT_EQ(needed.status, 0) << needed.err;
  const Outcome district6 = runKunnat(folder, {"--report", "--district", "6", "loki.adi"});
  EXPECT_EQ(needed.out.substr(0, 11), "District 6\n");
  EXPECT_EQ(needed.out.find("confirmed\n"), needed.out.rfind("confirmed\n")) << needed.out;
  EXPECT_EQ(needed.out.substr(needed.out.rfind("District 6:")),
            district6.out.substr(district6.out.rfind("District 6:")));
  EXPECT_EQ(needed.out.find("Whole country"), std::string::npos);
  std::istringstream lines(district6.out);
  int shownNeeded = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        line.find("confirmed") == std::string::npos) {
      ++shownNeeded;
      EXPECT_NE(needed.out.find(line + "\n"), std::string::npos) << line;
    }
  }
  EXPECT_GT(shownNeeded, 0);
}

TEST_F(ReportE2e, ConfirmedOnlyAndNeededAsTheSettingOrTheOptionSays) {
  // 670 has a contact confirmed by QSL and a later one without confirmation; 614 has one confirmed
  // by eQSL only. Each choice of confirmations below therefore gives a different result.
  std::ofstream(folder / "kuittaukset.adi", std::ios::binary)
      << "<EOH><CALL:5>OH6AA<NOTES:3>670<QSO_DATE:8>19990101<QSL_RCVD:1>Y<EOR>\r\n"
         "<CALL:5>OH6BB<NOTES:3>670<QSO_DATE:8>20240101<EOR>\r\n"
         "<CALL:5>OH6CC<NOTES:3>614<QSO_DATE:8>20240202<EQSL_QSL_RCVD:1>V<EOR>\r\n";
  // An absent code gives an empty row, so a row's size has to be checked before its cells are
  // trusted to exist.
  const auto row = [](const Outcome& report, const std::string& code) {
    for (const auto& r : tsvRows(report.out)) {
      if (r.size() > 1 && r[1] == code) return r;
    }
    return std::vector<std::string>{};
  };
  const Outcome all =
      runKunnat(folder, {"--report", "--tsv", "--district", "6", "kuittaukset.adi"});
  ASSERT_EQ(all.status, 0) << all.err;
  // The last contact shows; an earlier one confirmed the municipality.
  ASSERT_EQ(row(all, "670").size(), header.size()) << all.out;
  EXPECT_EQ(row(all, "670")[3], "1");
  EXPECT_EQ(row(all, "670")[4], "1");
  EXPECT_EQ(row(all, "670")[5], "2024-01-01");
  EXPECT_EQ(row(all, "670")[7], "OH6BB");
  const Outcome qsl = runKunnat(
      folder, {"--report", "--tsv", "--district", "6", "--confirmed=qsl", "kuittaukset.adi"});
  // Counting QSL only, the unconfirmed contact of 2024 drops out and the older one shows; 614,
  // with its eQSL, is no longer worked.
  EXPECT_EQ(row(qsl, "670")[5], "1999-01-01");
  EXPECT_EQ(row(qsl, "614")[3], "0");
  const Outcome setting =
      runKunnat(folder, {"--report", "--tsv", "--district", "6", "kuittaukset.adi"}, "",
                {{"KUNNAT_CONFIRMED", "eqsl"}});
  // The environment setting does the option's work: with eQSL only, the two municipalities change
  // places.
  EXPECT_EQ(row(setting, "670")[3], "0");
  EXPECT_EQ(row(setting, "614")[3], "1");
  const Outcome needed = runKunnat(folder, {"--report", "--tsv", "--needed", "--confirmed",
                                            "--district", "6", "kuittaukset.adi"});
  // Without a value --confirmed accepts both kinds, so neither municipality is still needed.
  EXPECT_TRUE(row(needed, "670").empty());
  EXPECT_TRUE(row(needed, "614").empty());
  // The heading and the district's 87 municipalities less those two make 86 rows.
  EXPECT_EQ(tsvRows(needed.out).size(), 1u + 87 - 2);

  const Outcome old = runKunnat(folder, {"--report", "--confirmed", "--district", "6", "loki.txt"});
  // A log that cannot record confirmations is no fault: the report is made with nothing worked,
  // and the reason goes to standard error.
  EXPECT_EQ(old.status, 0);
  EXPECT_NE(old.out.find("District 6: worked 0 of 87, confirmed 0"), std::string::npos);
  EXPECT_EQ(old.err,
            "kunnat: --confirmed: loki.txt is not an ADIF log and records no confirmations\n");
}

// The rows of a CSV table as RFC 4180 has them: a quoted field may hold commas, quotes (doubled)
// and line ends.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      rows.back().back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      rows.back().emplace_back();
    } else if (!quoted && c == '\n') {
      rows.emplace_back(1);
    } else {
      rows.back().back() += c;
    }
  }
  if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
  return rows;
}

TEST_F(ReportE2e, OnlyFinnishContactsCountAndTheFiltersNarrowSeveralLogsAsOne) {
  // A contest log abroad: serial numbers in COMMENT are no municipalities.
  std::ofstream(folder / "contest.adi", std::ios::binary)
      << "<EOH><CALL:6>SN5O/P<COMMENT:7>771 001<EOR>\n<CALL:4>9A6C<COMMENT:3>001<EOR>\n"
         "<CALL:7>OH6AA/P<COMMENT:3>670<QSO_DATE:8>20240101<BAND:3>20m<MODE:2>CW<EOR>\n"
         "<CALL:4>OH6B<COMMENT:3>699<EOR>\n<CALL:4>OH6C<COMMENT:2>xx<EOR>\n";
  const Outcome contest = runKunnat(folder, {"--report", "--district", "6", "contest.adi"});
  ASSERT_EQ(contest.status, 0) << contest.err;
  EXPECT_NE(contest.out.find("District 6: worked 1 of 87"), std::string::npos) << contest.out;
  const Outcome skipped =
      runKunnat(folder, {"--report", "--skipped", "--csv", "--district", "6", "contest.adi"});
  EXPECT_EQ(skipped.out, "reason,number,count\nnot_finnish,,2\nno_number,,1\nnot_listed,699,1\n");

  // Two logs as one, by band, mode, period and own station, as options or as settings.
  std::ofstream(folder / "portable.adi", std::ios::binary)
      << "<EOH><CALL:5>OH6\"Q<STATE:3>614<QSO_DATE:8>20230505<TIME_ON:4>1200<FREQ:5>3.512"
         "<MODE:4>MFSK<SUBMODE:3>FT4<STATION_CALLSIGN:7>OH2XX/P<LOTW_QSL_RCVD:1>Y<EOR>\n"
         "<CALL:4>OH6R<STATE:3>601<QSO_DATE:8>19470101<BAND:3>80m<MODE:3>SSB<OPERATOR:5>OH2XX"
         "<EOR>\n";
  const auto rows = [&](std::vector<std::string> arguments,
                        const std::vector<std::pair<std::string, std::string>>& settings = {}) {
    arguments.insert(arguments.begin(), {"--report", "--csv", "--district", "6"});
    arguments.insert(arguments.end(), {"contest.adi", "portable.adi"});
    const Outcome report = runKunnat(folder, arguments, "", settings);
    EXPECT_EQ(report.status, 0) << report.err;
    std::map<std::string, std::vector<std::string>> worked;
    for (const auto& row : csvRows(report.out)) {
      if (row.size() > 3 && row[3] == "1") worked[row[1]] = row;
    }
    return worked;
  };
  const auto all = rows({});
  ASSERT_EQ(all.size(), 3u);
  // The whole contact: the call with its quote, the ADIF band, the mode and submode, the way.
  EXPECT_EQ(std::vector<std::string>(all.at("614").begin() + 5, all.at("614").begin() + 13),
            (std::vector<std::string>{"2023-05-05", "1200", "OH6\"Q", "80m", "MFSK", "FT4", "3.512",
                                      "1"}));
  EXPECT_EQ(all.at("614")[21], "lotw");
  EXPECT_EQ(rows({"--band", "80m"}).size(), 2u);
  EXPECT_EQ(rows({"--mode", "digital"}).size(), 1u);
  EXPECT_EQ(rows({"--mode", "cw,SSB"}).size(), 2u);
  EXPECT_EQ(rows({"--since", "1947-06-10", "--until", "2023-12-31"}).size(), 1u);
  EXPECT_EQ(rows({"--station", "oh2xx"}).size(), 1u);
  EXPECT_EQ(rows({}, {{"KUNNAT_STATION", "OH2XX/P,OH2XX"}}).size(), 2u);
  EXPECT_EQ(rows({"--band", "2m"}, {{"KUNNAT_BAND", "80m"}}).size(), 0u);  // the option wins
  const Outcome wrongPeriod =
      runKunnat(folder, {"--report", "--until", "2000-01-01", "portable.adi"}, "",
                {{"KUNNAT_SINCE", "2001-01-01"}});
  EXPECT_EQ(wrongPeriod.status, 2);
  EXPECT_EQ(wrongPeriod.err, "kunnat: the period ends before it begins (--until before --since)\n");
}

TEST_F(ReportE2e, EveryFaultIsToldWithItsExitStatus) {
  const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
  // Arguments and settings the report does not take: status 2, the usage after the fault.
  const struct {
    std::vector<std::string> arguments;
    std::string fault;
  } wrong[] = {
      {{"--report"}, "kunnat: --report needs the log to report on"},
      {{"a", "b"}, "kunnat: extra operand 'a'"},
      {{"--tsv", "loki.adi"}, "kunnat: unrecognized option '--tsv'"},
      {{"--report", "--district", "x", "loki.adi"},
       "kunnat: --district: 'x' is not a district, 0 to 9"},
      {{"--report", "loki.adi", "--district"}, "kunnat: option '--district' requires an argument"},
      {{"--report", "--confirmed=card", "loki.adi"},
       "kunnat: --confirmed: 'card' is not a comma-separated list of qsl, lotw, eqsl or any"},
      // Only the option alone means any way; an empty value names none.
      {{"--report", "--confirmed=", "loki.adi"},
       "kunnat: --confirmed: '' is not a comma-separated list of qsl, lotw, eqsl or any"},
      {{"--report", "--tsv=1", "loki.adi"}, "kunnat: option '--tsv' doesn't allow an argument"},
      {{"--report", "--sheet", "loki.adi"}, "kunnat: unrecognized option '--sheet'"},
  };
  for (const auto& c : wrong) {
    const Outcome r = runKunnat(folder, c.arguments);
    EXPECT_EQ(r.status, 2) << c.fault;
    EXPECT_EQ(firstLine(r.err), c.fault);
    EXPECT_NE(r.err.find("Usage: kunnat"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  const Outcome setting =
      runKunnat(folder, {"--report", "loki.adi"}, "", {{"KUNNAT_CONFIRMED", "yes"}});
  EXPECT_EQ(setting.status, 2);
  EXPECT_EQ(setting.err,
            "kunnat: KUNNAT_CONFIRMED: 'yes' is not a comma-separated list of qsl, lotw, eqsl or "
            "any\n");

  // Files that cannot be read: status 1, nothing on standard output.
  fs::create_directory(folder / "kansio");
  const struct {
    std::vector<std::string> arguments;
    std::string fault;
  } unreadable[] = {
      {{"--report", "poissa.adi"}, "kunnat: poissa.adi: File not found"},
      {{"--report", "kansio"}, "kunnat: kansio: Path/File access error"},
  };
  for (const auto& c : unreadable) {
    const Outcome r =
        runKunnat(folder, c.arguments, "",
                  {{"XDG_DATA_HOME", folder / "ei"}, {"XDG_DATA_DIRS", folder / "ei"}});
    EXPECT_EQ(r.status, 1) << c.fault;
    EXPECT_EQ(r.err, c.fault + "\n");
    EXPECT_EQ(r.out, "");
  }
  const std::vector<std::pair<std::string, std::string>> nowhereElse = {
      {"XDG_DATA_HOME", (folder / "ei").string()}, {"XDG_DATA_DIRS", (folder / "ei").string()}};
  // A district's file missing: named and skipped, the others reported; asked for alone, a fault.
  fs::remove(folder / "OHC3.DAT");
  const Outcome skipped = runKunnat(folder, {"--report", "loki.adi"}, "", nowhereElse);
  EXPECT_EQ(skipped.status, 0);
  EXPECT_EQ(skipped.err.rfind("kunnat: OHC3.DAT: not found in ., ", 0), 0u) << skipped.err;
  EXPECT_NE(skipped.err.find(": district 3 skipped\n"), std::string::npos) << skipped.err;
  EXPECT_EQ(skipped.out.find("District 3"), std::string::npos);
  EXPECT_NE(skipped.out.find("District 4: worked"), std::string::npos);
  EXPECT_NE(skipped.out.find(" of 393, confirmed "), std::string::npos);  // 446 less district 3
  const Outcome alone =
      runKunnat(folder, {"--report", "--district", "3", "loki.adi"}, "", nowhereElse);
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(alone.err.rfind("kunnat: OHC3.DAT: not found in ., ", 0), 0u) << alone.err;
  EXPECT_EQ(alone.out, "");
  // A district's file that is there but cannot be read is a fault.
  fs::create_directory(folder / "OHC3.DAT");
  const Outcome folderFile = runKunnat(folder, {"--report", "loki.adi"}, "", nowhereElse);
  EXPECT_EQ(folderFile.status, 1);
  EXPECT_EQ(folderFile.err, "kunnat: OHC3.DAT: Path/File access error\n");

  fs::remove(folder / "OHC3.DAT");
  fs::copy_file(fs::path(KUNNAT_EXAMPLES) / "OHC3.DAT", folder / "OHC3.DAT");
  if (fs::exists("/dev/full")) {
    const Outcome full = runKunnat(folder, {"--report", "loki.adi"}, "", {}, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "kunnat: write error: No space left on device\n");
  }
}

// The memory a report costs stays small whatever the log: the log table holds a slot a
// municipality. Smaller versions of the bench's logs, so that the suite stays quick.
TEST_F(ReportE2e, PeakMemoryStaysUnder16MegabytesForLogsMadeToCostIt) {
  if (support::underAddressSanitizer)
    GTEST_SKIP() << "the sanitizer's own memory is more than the bound";
  // Writes whole blocks of at least 1 MiB until bytes is reached. No record is cut, the file may
  // run over by less than a block, and the test holds one block in memory instead of the whole
  // log.
  const auto repeated = [&](const char* name, const std::string& record, std::size_t bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    std::string block;
    while (block.size() < (1u << 20)) block += record;
    for (std::size_t written = 0; written < bytes; written += block.size()) out << block;
    return std::string(name);
  };
  std::string random(1u << 20, '\0');
  unsigned seed = 1;
  // A fixed seed gives the same bytes in each run. Unsigned arithmetic wraps by definition, and
  // the upper bits are taken because the lowest ones of such a generator repeat after a few steps.
  for (char& c : random) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  // The code and its filling make exactly 65536 bytes; 700 times that is 43.75 MiB of notes.
  const std::string notes = "614" + std::string(64 * 1024 - 3, 'x');
  const std::vector<std::string> logs = {
      repeated("piiri6.adi",
               "<QSO_DATE:8>20230506<TIME_ON:4>1200<CALL:6>OH6ABC<BAND:3>20m<MODE:3>SSB"
               "<NOTES:13>614 Sein\xc3\xa4joki<EOR>\r\n",
               60u << 20),
      repeated("pienet.adi", "<NOTES:3>301<EOR>", 48u << 20),
      repeated("muistiinpanot.adi",
               "<CALL:5>OH6AB<NOTES:" + std::to_string(notes.size()) + ">" + notes + "<EOR>\r\n",
               700u * notes.size()),
      repeated("satunnainen.bin", random, 50u << 20),
      [&] {
        // The file is made empty and then stretched to 100 MiB, which reads as zero bytes; many
        // file systems store no data for it.
        std::ofstream{folder / "harva.bin"};
        fs::resize_file(folder / "harva.bin", 100u << 20);
        return std::string("harva.bin");
      }(),
  };
  for (const std::string& log : logs) {
    const Outcome report = runKunnat(folder, {"--report", "--tsv", log});
    // Even random or zero bytes must give a report, not a fault.
    EXPECT_EQ(report.status, 0) << log << ": " << report.err;
    EXPECT_LT(report.peakKib, 16 * 1024) << log;
    RecordProperty(log, std::to_string(report.peakKib) + " KiB");
    // Each log goes as soon as it is measured, to free the disk before the next run.
    fs::remove(folder / log);
  }
}

}  // namespace
}  // namespace kunnat::support
