// SPDX-License-Identifier: GPL-3.0-or-later
// Scenarios of the printed log sheet against an in-memory printer: the bytes on paper exactly,
// the prompts on the screen, and what a printer fault leaves behind.
#include "reports/printed_sheet.hpp"

#include <gtest/gtest.h>

#include "reports/district.hpp"
#include "runtime/failure.hpp"
#include "support/fakes.hpp"

namespace kunnat::support {
namespace {

using runtime::ErrorNumber;

const Text crlf = "\r\n";
const Text header = "    Date      Time  Call            Snt   Rcd   MHz   Mode  OHC";
const Text headerRule = "    " + Text(72, '-');
const Text twentyThreeBlanks(23, ' ');

// A page head whose title line is as given.
Text pageHead(const Text& titleLines) {
  return titleLines + crlf + crlf + crlf + header + crlf + headerRule + crlf;
}
Text pageHead() { return pageHead(twentyThreeBlanks + "Kunnat"); }

Text dotsLine(const Text& number, const Text& name) {
  return "    ........  ....  ..........      ...   ...   ...   ....  " + number + " " + name +
         crlf;
}

using support::rowOfFrame;

struct Sheet {
  FakeConsole fake;
  MemoryPrinterBackend backend;
  runtime::Printer printer{backend};

  void print(const loading::ProgramState& state, std::string_view keys,
             const Text& title = "Kunnat") {
    fake.keys.type(keys);
    reports::printSheet(fake.console, printer, state, title);
    EXPECT_EQ(fake.keys.waiting(), 0u) << "every key of the script is taken";
    EXPECT_FALSE(printer.isOpen());
  }
  const std::vector<Text>& lastFrame() const { return fake.display.frames.back(); }
};

TEST(PrintedSheet, PrintsTheLastMatchOrDotsForEveryMunicipality) {
  const auto state =
      district({"601Alaj\x84rvi", "602Alavus", "603Kauhajoki-Kauhava", "", "605Kuortane"},
               {
                   logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", "601"),
                   logLine("150391", "0800", "OH6BBB/P", "59", "57", "432", "SSB", "603"),
                   logLine("020290", "1300", "OH6CCC", "579", "589", "3.5", "RTTY", "601"),
                   logLine("030390", "1400", "OH6DDD", "599", "599", "144", "CW", "699"),
               });
  Sheet sheet;
  sheet.print(state, "k");
  EXPECT_EQ(sheet.backend.bytes,
            pageHead() +
                "    02.02.90  1300  OH6CCC          579   589   3.5   RTTY  601 Alaj\x84rvi\r\n" +
                dotsLine("602", "Alavus") +
                "    15.03.91  0800  OH6BBB/P        59    57    432   SSB   603 Kauhajoki-Ka\r\n" +
                "    ........  ....  ..........      ...   ...   ...   ....      \r\n" +
                dotsLine("605", "Kuortane"));
  EXPECT_EQ(sheet.backend.opens, 1);
  EXPECT_EQ(sheet.backend.closes, 1);
}

// The title follows a tab to column 24 and the printer's own line rules.
struct TitleCase {
  int length;
  Text titleLines;  // what comes before the two blank lines of the head
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << "title of " << c.length; }

class PrintedSheetTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PrintedSheetTitle, FollowsTheTabAndTheLineRules) {
  const TitleCase& c = GetParam();
  Sheet sheet;
  sheet.print(district({}, {}), "K", Text(c.length, 'T'));
  // An empty district prints the page head and nothing else: no form feed, no reset.
  EXPECT_EQ(sheet.backend.bytes, pageHead(c.titleLines));
}

INSTANTIATE_TEST_SUITE_P(Lengths, PrintedSheetTitle,
                         ::testing::Values(TitleCase{0, twentyThreeBlanks},
                                           TitleCase{56, twentyThreeBlanks + Text(56, 'T')},
                                           TitleCase{57, twentyThreeBlanks + Text(57, 'T') + crlf},
                                           TitleCase{58, twentyThreeBlanks + crlf + Text(58, 'T')},
                                           TitleCase{80, twentyThreeBlanks + crlf + Text(80, 'T') +
                                                             crlf}),
                         [](const auto& test) { return "Of" + std::to_string(test.param.length); });

// Each page takes the page head and up to 54 lines; a district that fills its last page exactly
// still gets the new-paper pause and an empty page head.
struct PagesCase {
  int municipalities;
  std::vector<int> linesPerPage;
};

void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.municipalities << " municipalities"; }

class PrintedSheetPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(PrintedSheetPages, PausesForNewPaperEveryFiftyFourLines) {
  const PagesCase& c = GetParam();
  const int pauses = static_cast<int>(c.linesPerPage.size()) - 1;
  Text keys = "K";
  // Only K or k leaves the pause; "0" gives no way back to the menu from here.
  for (int p = 0; p < pauses; ++p) keys += "0x<Enter><Esc>k";
  Sheet sheet;
  sheet.print(district(numberedEntries(c.municipalities), {}), keys);

  Text expected;
  int number = 0;
  for (int lines : c.linesPerPage) {
    expected += pageHead();
    for (int i = 0; i < lines; ++i) {
      ++number;
      expected += dotsLine(numberOf(number), "Kunta " + std::to_string(number));
    }
  }
  EXPECT_EQ(sheet.backend.bytes, expected);
  // One frame at the ready prompt, then one per key at each pause.
  ASSERT_EQ(sheet.fake.display.frames.size(), 1u + 5u * pauses);
  for (int p = 0; p < pauses; ++p) {
    const auto& frame = sheet.fake.display.frames.at(1 + 5 * p);
    EXPECT_EQ(rowOfFrame(frame, 10), "          Laita uusi paperi printteriin   ( K ) kun ok");
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, PrintedSheetPages,
                         ::testing::Values(PagesCase{53, {53}}, PagesCase{54, {54, 0}},
                                           PagesCase{55, {54, 1}}, PagesCase{108, {54, 54, 0}}),
                         [](const auto& test) {
                           return "Of" + std::to_string(test.param.municipalities);
                         });

// The platform's page-layout tests lay out a sheet of the support's length: the sheet's own, which
// is the first page of a full page of municipalities under the longest titles.
TEST(PrintedSheet, ItsLongestPageIsTheOneThePageLayoutTestsUse) {
  EXPECT_EQ(reports::longestSheetPage, support::longestSheetPage);
  int longest = 0;
  for (const int length : {0, 57, 80, 160, 239, 240, 255}) {
    Sheet sheet;
    sheet.print(district(numberedEntries(reports::sheetLinesPerPage), {}), "Kk", Text(length, 'T'));
    ASSERT_FALSE(sheet.backend.paperChanges.empty());
    const std::string page = sheet.backend.bytes.substr(0, sheet.backend.paperChanges.front());
    int lines = 0;
    for (std::size_t at = 0; (at = page.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    longest = std::max(longest, lines);
  }
  EXPECT_EQ(longest, reports::longestSheetPage);
}

// The printer hears of each paper change exactly where the next page head begins, and of the
// title before the first byte.
TEST(PrintedSheet, TellsThePrinterOfEachPaperChangeAndTheTitle) {
  for (const int municipalities : {53, 54, 55, 108}) {
    Sheet sheet;
    const int pauses = municipalities / 54;
    sheet.print(district(numberedEntries(municipalities), {}), "K" + Text(pauses, 'k'),
                "Kes\x84 1991");
    const std::size_t headerOffset = pageHead(twentyThreeBlanks + "Kes\x84 1991").find(header);
    std::vector<std::size_t> pageStarts;
    // The first page needs no change of paper.
    for (std::size_t at = sheet.backend.bytes.find(header, headerOffset + 1); at != Text::npos;
         at = sheet.backend.bytes.find(header, at + 1)) {
      pageStarts.push_back(at - headerOffset);
    }
    EXPECT_EQ(sheet.backend.paperChanges, pageStarts) << municipalities;
    EXPECT_EQ(sheet.backend.title, "Kes\x84 1991");
  }
}

// Pages that go to one document need no new paper: the same bytes and paper changes, no pause.
TEST(PrintedSheet, NoPauseWhereThePrinterTakesNoPaperByHand) {
  Sheet byHand;
  byHand.print(district(numberedEntries(110), {}), "Kkk");
  Sheet document;
  document.backend.paperByHand = false;
  document.print(district(numberedEntries(110), {}), "K");
  EXPECT_EQ(document.backend.bytes, byHand.backend.bytes);
  EXPECT_EQ(document.backend.paperChanges, byHand.backend.paperChanges);
  ASSERT_EQ(document.fake.display.frames.size(), 1u) << "the ready prompt only";
  EXPECT_EQ(rowOfFrame(document.lastFrame(), 10),
            "          Printteri valmis      ( K )     ( Paluu = 0 )");
}

TEST(PrintedSheet, ZeroAtTheReadyPromptPrintsNothing) {
  Sheet sheet;
  sheet.print(district(numberedEntries(3), {}), "x<Enter><F1>0");
  EXPECT_EQ(sheet.backend.opens, 0);
  EXPECT_EQ(sheet.backend.bytes, "");
  EXPECT_EQ(rowOfFrame(sheet.lastFrame(), 10),
            "          Printteri valmis      ( K )     ( Paluu = 0 )");
}

// A port whose final close fails, as a spooler that rejects the job does.
class RejectingBackend : public runtime::PrinterBackend {
 public:
  std::unique_ptr<runtime::PrinterPort> open() override {
    struct Port : runtime::PrinterPort {
      explicit Port(std::string& sent) : bytes(sent) {}
      void send(std::uint8_t byte) override { bytes.push_back(static_cast<char>(byte)); }
      void close() override { throw runtime::Failure(ErrorNumber::deviceIoError); }
      std::string& bytes;
    };
    return std::make_unique<Port>(bytes);
  }
  std::string bytes;
};

struct FaultCase {
  const char* name;
  std::optional<ErrorNumber> openFailure;
  std::optional<ErrorNumber> sendFailure;
  std::size_t failAfterBytes;
  const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.message; }

class PrintedSheetFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PrintedSheetFault, ShowsTheMessageAndClosesThePrinter) {
  const FaultCase& c = GetParam();
  const auto state = district(numberedEntries(3), {});
  Sheet whole;
  whole.print(state, "K");

  Sheet sheet;
  sheet.backend.openFailure = c.openFailure;
  sheet.backend.sendFailure = c.sendFailure;
  sheet.backend.failAfterBytes = c.failAfterBytes;
  sheet.print(state, "K<Enter>");

  // The bytes sent before the fault stay sent; nothing follows them.
  EXPECT_EQ(sheet.backend.bytes, whole.backend.bytes.substr(0, c.failAfterBytes));
  const auto& frame = sheet.lastFrame();
  for (int row = 1; row <= 25; ++row) {
    const std::string expected = row == 10   ? Text(9, ' ') + " Printterivirhe: " + c.message
                                 : row == 20 ? Text(34, ' ') + "<< Enter >>"
                                             : "";
    EXPECT_EQ(rowOfFrame(frame, row), expected) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrintedSheetFault,
    ::testing::Values(
        FaultCase{"NoDevice", ErrorNumber::deviceUnavailable, {}, 0, "Device unavailable"},
        FaultCase{"OutOfPaperMidSheet", {}, ErrorNumber::outOfPaper, 100, "Out of paper"},
        FaultCase{"OffLineAtOnce", {}, ErrorNumber::deviceTimeout, 0, "Device timeout"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PrintedSheet, AFailingCloseIsAFaultTooAfterEveryByteIsSent) {
  FakeConsole fake;
  RejectingBackend backend;
  runtime::Printer printer{backend};
  fake.keys.type("K<Enter>");
  reports::printSheet(fake.console, printer, district({}, {}), "Kunnat");
  EXPECT_FALSE(printer.isOpen());
  EXPECT_EQ(backend.bytes, pageHead());
  EXPECT_EQ(rowOfFrame(fake.display.frames.back(), 10),
            Text(9, ' ') + " Printterivirhe: Device I/O error");
  EXPECT_EQ(fake.keys.waiting(), 0u);
}

TEST(PrintedSheet, ASheetAfterAFaultGoesOnFromWhereThePrinterStopped) {
  Sheet sheet;
  sheet.backend.sendFailure = ErrorNumber::outOfPaper;
  // Stops six characters into the hyphen line of the first head.
  sheet.backend.failAfterBytes = pageHead().size() - headerRule.size() - 2 + 6;
  sheet.print(district({}, {}), "K<Enter>");
  sheet.backend.sendFailure.reset();
  sheet.backend.bytes.clear();
  sheet.print(district({}, {}), "K");
  EXPECT_EQ(sheet.backend.bytes, pageHead(Text(17, ' ') + "Kunnat"));
}

TEST(PrintedSheet, AnExceptionThroughThePauseLeavesThePrinterClosed) {
  FakeConsole fake;
  MemoryPrinterBackend backend;
  runtime::Printer printer{backend};
  fake.keys.type("K");
  EXPECT_THROW(
      reports::printSheet(fake.console, printer, district(numberedEntries(55), {}), "Kunnat"),
      ScriptExhausted);
  EXPECT_FALSE(printer.isOpen());
  EXPECT_EQ(backend.closes, 1);
}

}  // namespace
}  // namespace kunnat::support
