// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/adif_reader.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "loading/adif_record.hpp"
#include "support/fakes.hpp"

namespace kunnat::loading {
namespace {

using support::MemoryByteSource;
using namespace std::string_literals;

// Every record of an ADIF file in the old layout, and whether a last record had no <EOR>.
struct Read {
  std::vector<Text> records;
  bool unended = false;
  bool operator==(const Read&) const = default;
};

// The file handed over piece bytes at a time; a run of NULs from nulsAt on, as long as nuls,
// told as a hole.
Read readOf(std::string_view bytes, std::size_t piece, std::string_view numberField = "",
            std::size_t nulsAt = std::string_view::npos, std::size_t nuls = 0) {
  Read read;
  AdifReader reader(
      [&](const AdifRecord& record) {
        read.records.push_back(
            logRecordFrom(record, numberFieldValue(record, !numberField.empty())));
      },
      numberField);
  const auto feed = [&](std::string_view part) {
    for (std::size_t at = 0; at < part.size(); at += piece) reader.feed(part.substr(at, piece));
  };
  feed(bytes.substr(0, nulsAt));
  if (nulsAt < bytes.size()) {
    reader.feedNuls(nuls);
    feed(bytes.substr(nulsAt + nuls));
  }
  read.unended = reader.finish();
  return read;
}

Read readOf(std::string_view bytes, std::string_view numberField = "") {
  const Read whole = readOf(bytes, bytes.size() + 1, numberField);
  EXPECT_EQ(readOf(bytes, 1, numberField), whole) << "fed a byte at a time: " << bytes;
  EXPECT_EQ(readOf(bytes, 7, numberField), whole) << "fed 7 bytes at a time: " << bytes;
  return whole;
}

std::vector<Text> recordsOf(std::string_view bytes, std::string_view numberField = "") {
  return readOf(bytes, numberField).records;
}

// The old layout from its pieces: date, time, call, reports, band, mode, then the number field.
Text layout(std::string_view dateTime, std::string_view call, std::string_view reports,
            std::string_view bandMode, std::string_view number) {
  Text out(dateTime);
  out += Text(call) + Text(10 - call.size(), ' ') + " " + Text(reports) + Text(bandMode) + " ";
  return out + Text(number);
}

const Text seinajoki = "614 Sein\x84joki";
const Text plain = "<QSO_DATE:8>19910302<TIME_ON:4>0840<CALL:5>OH6FI<RST_SENT:2>59<RST_RCVD:2>57";

TEST(AdifReader, FieldsBecomeTheOldColumns) {
  const struct {
    Text input;
    Text record;
  } cases[] = {
      // The day comes first, as the old logs wrote it; reports and mode filled to their widths.
      {plain + "<BAND:3>40m<MODE:3>SSB<NOTES:14>614 Sein\xc3\xa4joki<EOR>",
       layout("0203910840", "OH6FI", "59 57 ", "  7SSB ", seinajoki)},
      // Names in any letter case, a type letter, seconds in the time, text between fields.
      {"<qso_date:8:D>20230506 junk <Time_On:6>173012\r\n<cAlL:6>OH2ABC <freq:6:N>14.074 "
       "<Mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>+03 <Notes:5>201 x <eor>",
       layout("0605231730", "OH2ABC", "-10+03", " 14FT8 ", "201 x")},
      // A submode is the mode; a long call and long reports are cut; a long mode too.
      {"<CALL:12>OH6ABC/MM123<RST_SENT:4>5999<MODE:4>MFSK<SUBMODE:3>FT4<NOTES:3>601<EOR>",
       layout("          ", "OH6ABC/MM1", "599   ", "   FT4 ", "601")},
      {"<MODE:6>OLIVIA<SUBMODE:0><NOTES:3>601<EOR>",
       layout(Text(10, ' '), "", "      ", "   OLIV", "601")},
      // COMMENT when NOTES is missing or blank; leading blanks and tabs of the number go.
      {"<COMMENT:6>  601x<EOR>", layout(Text(10, ' '), "", "      ", "       ", "601x")},
      {"<NOTES:2>  <COMMENT:4>\t602<EOR>", layout(Text(10, ' '), "", "      ", "       ", "602")},
      {"<COMMENT:3>601<NOTES:3>701<EOR>", layout(Text(10, ' '), "", "      ", "       ", "701")},
      // UTF-8 into code page 437; what it lacks and malformed bytes are "?", controls blanks.
      {"<NOTES:23>\xc3\xa4\xc3\xb6\xc3\xa5\xc3\x84\xc3\x96\xc3\x85\xc3\xa9\xe2\x82\xac\xff\xc3"
       "\r\n\x00\x7f<EOR>"s,
       layout(Text(10, ' '), "", "      ", "       ",
              Text("\x84\x94\x86\x8e\x99\x8f\x82??? ", 11) + Text(3, ' '))},
      {"<CALL:6>OH\xf0\x9f\x93\xbb<NOTES:3>601<EOR>",
       layout(Text(10, ' '), "OH?", "      ", "       ", "601")},
      // A date that is not eight digits is left blank.
      {"<QSO_DATE:6>910302<NOTES:3>601<EOR>",
       layout(Text(10, ' '), "", "      ", "       ", "601")},
  };
  for (const auto& c : cases) {
    const std::vector<Text> records = recordsOf(c.input);
    ASSERT_EQ(records.size(), 1u) << c.input;
    EXPECT_EQ(records[0], c.record) << c.input;
  }
}

TEST(AdifReader, BandFromTheFrequencyElseFromTheBandName) {
  const struct {
    Text freq, band, label;
  } cases[] = {
      {"1.838", "", "1.8"},       {"3.7", "", "3.5"},       {"5.3515", "", "  5"},
      {"7", "", "  7"},           {"10.136", "", " 10"},    {"14.35", "", " 14"},
      {"18.1", "", " 18"},        {"21.074", "", " 21"},    {"24.915", "", " 24"},
      {"28.5", "", " 28"},        {"50.313", "", " 50"},    {"70.2", "", " 70"},
      {"145.500", "", "144"},     {"432.1", "", "432"},     {"1296.2", "", "1G2"},
      {"2320", "", "2G3"},        {"10368.1", "", "10G"},   {"0.475", "", ".47"},
      {"122250", "", "   "},      {"13.9", "", "   "},      {" 7.045 ", "", "  7"},
      {"", "20m", " 14"},         {"", "20M", " 14"},       {"", "70CM", "432"},
      {"", "23cm", "1G2"},        {"", "160m", "1.8"},      {"", "11m", "   "},
      {"14.074", "40m", " 14"},   {"14,074", "40m", "  7"}, {"abc", "2m", "144"},
      {"99999999999", "", "   "}, {".", "6m", " 50"},       {"", "", "   "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bandText(c.freq, c.band), c.label) << c.freq << " / " << c.band;
  }
}

TEST(AdifReader, HeaderRecordsAndMalformedInput) {
  const Text one = layout(Text(10, ' '), "OH6FI", "      ", "       ", "601");
  const Text two = layout(Text(10, ' '), "OH6XY", "      ", "       ", "602");
  const Text nul("\x00", 1);
  const struct {
    Text input;
    std::vector<Text> records;
    bool unended = false;
  } cases[] = {
      // The header's fields are not a record, even a CALL among them.
      {"made by hand <ADIF_VER:5>3.1.4 <CALL:4>XXXX <eoh> <CALL:5>OH6FI<NOTES:3>601<EOR>", {one}},
      // No header at all, and a BOM before the first field.
      {"\xef\xbb\xbf<CALL:5>OH6FI<NOTES:3>601<EOR><CALL:5>OH6XY<NOTES:3>602<EOR>", {one, two}},
      // After the first record an <EOH> ends nothing.
      {"<CALL:5>OH6FI<NOTES:3>601<EOR><CALL:5>OH6XY<EOH><NOTES:3>602<EOR>", {one, two}},
      // Only a record ended by <EOR> counts: a last one without it, being written, does not. An
      // empty one is none.
      {"<CALL:5>OH6FI<NOTES:3>601<EOR><CALL:5>OH6XY<NOTES:3>602", {one}, true},
      {"<CALL:5>OH6FI<NOTES:3>601<EOR><CALL:5>OH6RF <NOTES:3>601 <STATE:3>65", {one}, true},
      {"<CALL:5>OH6FI<NOTES:3>601<EOR><CALL:5>OH6XY<NOTES:3>602<EO", {one}, true},
      {"<CALL:5>OH6FI<NOTES:3>601<EOR> <EOR><EOR>\r\n", {one}},
      {"<CALL:5>OH6FI<NOTES:3>601<EOR> <CALL:5>OH6", {one}},
      // A tag without ">" is dropped at the next "<".
      {"<CALL:5 OH6AA <CALL:5>OH6FI<NOTES:3>601<EOR>", {one}},
      // Lengths that are no number: the tag is dropped, its data is text between fields.
      {"<CALL:X>OH6AA<CALL:-1>OH6AA<CALL:>OH6AA<CALL>OH6AA<CALL:5>OH6FI<NOTES:3>601<EOR>", {one}},
      // A length that runs past the end: that field is not read, nor its record.
      {"<CALL:5>OH6FI<NOTES:3>601<EOR><CALL:5>OH6XY<NOTES:3>602<QTH:99>Kaskinen", {one}, true},
      {"<CALL:5>OH6FI<NOTES:3>601<EOR><CALL:5>OH6XY<NOTES:3>602<QTH:99999999999999999999999>x",
       {one},
       true},
      // A length counts bytes, "<" and ">" included; NULs between fields are text.
      {nul + "<CALL:5>OH6FI" + nul +
           "<NOTES:3>601<EOR><QTH:7><EOR>x><CALL:5>OH6XY<NOTES:3>602"
           "<EOR>",
       {one, two}},
      // A tag longer than a tag can be is no tag; one as long as it can be is one.
      {"<" + Text(2000, 'A') + "<CALL:5>OH6FI<NOTES:3>601<EOR>", {one}},
      {"<CALL:5" + Text(1018, ':') + ">OH6FI<NOTES:3>601<EOR>", {one}},
      {"<CALL:5>OH6FI<CALL:5" + Text(1019, ':') + ">OH6AA<NOTES:3>601<EOR>", {one}},
      {"", {}},
      {"just text, no tags", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readOf(c.input), (Read{c.records, c.unended})) << c.input;
  }
}

// A record reads the same after any other: whatever names the record before had at each place, in
// what letter case, with what type, however many fields.
TEST(AdifReader, ARecordReadsAloneAsAfterAnother) {
  Text many;
  for (int i = 0; i < 40; ++i) many += "<APP_X_" + std::to_string(i) + ":1>x";
  const Text records[] = {
      "<CALL:5>OH6FI<NOTES:3>601<STATE:2>xx<EOR>",
      "<NOTES:3>602<CALL:5>OH6XY<EOR>",
      "<call:5>OH6AB<Notes:3>603<STATE:3>604<EOR>",
      "<CALLS:5>OH6CC<NOTESX:3>605<NOTES:3>606<EOR>",
      "<CAL:5>OH6DD<NOTE:3>607<COMMENT:3>608<EOR>",
      "<CALL:5:S>OH6EE<NOTES:3:M>609<EOR>",
      many + "<CALL:5>OH6FF<NOTES:3>610<EOR>",
      "<" + Text(30, 'Q') + ":1>q<CALL:5>OH6GG<" + Text(30, 'Q') + ":1>q<NOTES:3>611<EOR>",
      "<CALL:5>OH6FI<NOTES:3>601<STATE:2>xx<EOR>",
  };
  for (const std::string_view numberField : {"", "STATE", "notes"}) {
    Text all;
    std::vector<Text> alone;
    for (const Text& record : records) {
      all += record + "\r\n";
      for (Text& read : recordsOf(record, numberField)) alone.push_back(std::move(read));
    }
    EXPECT_EQ(recordsOf(all, numberField), alone) << "the number field: " << numberField;
  }
}

// A hole told by its length reads as the NULs it stands for, wherever it falls: between fields,
// in a tag, in the data of a field kept or passed over.
TEST(AdifReader, AHoleIsReadAsItsNuls) {
  const Text input = "<CALL:5>OH6FI<NOTES:9>601" + Text(6, '\0') + "<QTH:8>" + Text(8, '\0') +
                     "<EOR>" + Text(40, '\0') + "<CALL" + Text(20, '\0') + ":5>OH6XY<EOR>";
  for (std::size_t at = 0; at < input.size(); ++at) {
    std::size_t nuls = 0;
    while (at + nuls < input.size() && input[at + nuls] == '\0') ++nuls;
    if (nuls == 0 || (at > 0 && input[at - 1] == '\0')) continue;
    for (const std::size_t piece : {std::size_t{3}, input.size()}) {
      EXPECT_EQ(readOf(input, piece, "", at, nuls), readOf(input, piece))
          << "a hole of " << nuls << " at " << at << ", in pieces of " << piece;
    }
  }
}

TEST(AdifReader, TheNumberFromANamedField) {
  const Text input = "<NOTES:3>601<app_x_kunta:5>  705<EOR><Notes:3>602<EOR>";
  EXPECT_EQ(recordsOf(input, "APP_X_KUNTA"),
            (std::vector<Text>{layout(Text(10, ' '), "", "      ", "       ", "705"),
                               layout(Text(10, ' '), "", "      ", "       ", "")}));
  EXPECT_EQ(recordsOf(input, "notes")[1], layout(Text(10, ' '), "", "      ", "       ", "602"));
}

TEST(AdifReader, AValueIsKeptUpToItsLimit) {
  const Text notes(adifValueLimit + 10, '6');
  const Text input = "<NOTES:" + std::to_string(notes.size()) + ">" + notes + "<CALL:5>OH6FI<EOR>";
  const std::vector<Text> records = recordsOf(input);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size(), 35 + adifValueLimit);
  EXPECT_EQ(records[0].substr(10, 5), "OH6FI");
}

TEST(AdifDetection, ByContentNotByName) {
  const struct {
    Text bytes;
    bool adif;
  } cases[] = {
      {"<ADIF_VER:5>3.1.4<EOH>", true},
      {"<CALL:5>OH6FI<EOR>", true},
      {"\xef\xbb\xbf \t\r\n<CALL:5>OH6FI", true},
      {"Exported by a logger\r\n<ADIF_VER:5>3.1.4\r\n<eOh>\r\n", true},
      {"header <EOH", false},
      // An old log whose lines hold "<" stays an old log, "<EOH>" after an "<EOR>" too.
      {"0203910840OH6FI      59 57   7SSB  614 <Seinajoki>\r\n", false},
      {"0203910840OH6FI      59 57   7SSB  614 x <EOR> y <EOH>\r\n", false},
      {"0203910840OH6FI      59 57   7SSB  614 x <<EOH>\r\n", true},
      // A mark cut short is text, not a mark.
      {"\xef\xbb<CALL:5>OH6FI", false},
      {"\xef\xbb\xbf"
       "0203910840OH6FI",
       false},
      {"", false},
      {"   ", false},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{512}}) {
      MemoryByteSource source(c.bytes, chunk);
      EXPECT_EQ(isAdifLog(source), c.adif) << c.bytes << " in pieces of " << chunk;
    }
  }
}

}  // namespace
}  // namespace kunnat::loading
