// SPDX-License-Identifier: GPL-3.0-or-later
// Both report commands end to end over data files: the district key, the loads, the title entry
// and the report, and a missing log that abandons the report before the printer is touched.
#include <gtest/gtest.h>

#include "loading/program_state.hpp"
#include "reports/district.hpp"
#include "reports/printed_sheet.hpp"
#include "reports/screen_listing.hpp"
#include "support/fakes.hpp"

namespace kunnat::support {
namespace {

// Each test starts with a district file and a log on the fake disk, and with a state still holding
// another report's counts. A command has to replace those counts by its own load, so anything left
// of them shows up as a wrong count or a stray call.
class ReportCommands : public ::testing::Test {
 protected:
  ReportCommands() {
    fake.files.write("OHC6.DAT", "601Alaj\x84rvi\r\n602Alavus\r\n*\r\n");
    // One record belongs to district 6 and one, 502, to district 5, so a report on district 6 may
    // count only the first.
    fake.files.write(
        "loki.txt", logLine("010190", "1200", "OH6AAA", "599", "599", "144", "FM", "601") + "\r\n" +
                        logLine("020290", "1300", "OH5BBB", "599", "599", "144", "FM", "502") +
                        "\r\n");
    state.logPath = "loki.txt";
    // Left by a report on another log: it must never show.
    state.municipalities = {"601Alaj\x84rvi", "602Alavus", loading::terminator};
    // The numbers must be set first: slotFor finds 602 only among them, and its result is
    // dereferenced below without a check.
    state.logTable.setNumbers(state.municipalities, "6");
    for (int i = 0; i < 5; ++i) {
      loading::LogSlot& slot = *state.logTable.slotFor("602");
      state.logTable.count(slot, {}, -1, true);
      loading::LogTable::place(
          slot, logLine("111111", "1111", "OH6OLD", "599", "599", "144", "CW", "602"));
    }
  }

  FakeConsole fake;
  loading::ProgramState state;
};

TEST_F(ReportCommands, ListingLoadsTheChosenDistrictAndItsRecordsOnly) {
  // 6 chooses the district and x answers the prompt that ends the listing.
  fake.keys.type("6x");
  reports::runScreenListing(fake.console, state, {});
  EXPECT_EQ(fake.keys.waiting(), 0u);
  // Only the record for 601 counts: neither 502 nor the five old contacts for 602 may add to it.
  EXPECT_EQ(state.logTable.counted(), 1);
  const auto& screen = fake.screen;
  EXPECT_EQ(rowOf(screen, 1), "601  Alaj\x84rvi                OH6AAA         010190    144  FM");
  // A bare name, with no OH6OLD after it, shows that the old record is gone.
  EXPECT_EQ(rowOf(screen, 2), "602  Alavus");
  EXPECT_EQ(rowOf(screen, 5), "Workittuja kuntia yht.  1  kpl              >>>> Enter <<<<");
}

TEST_F(ReportCommands, SheetAsksForTheTitleAtRowTenThenPrints) {
  MemoryPrinterBackend backend;
  runtime::Printer printer{backend};
  // The district, the title ended by Enter, then K at the printer's ready prompt.
  fake.keys.type("6Kes\x84 90<Enter>K");
  reports::runPrintedSheet(fake.console, printer, state, {});
  EXPECT_EQ(fake.keys.waiting(), 0u);

  bool promptSeen = false;
  // Later screens replace the prompt, so all the frames are searched. Index 9 is row ten, and only
  // its beginning is compared because the typed title may follow.
  for (const auto& frame : fake.display.frames) {
    promptSeen = promptSeen || frame.at(9).starts_with(Text(9, ' ') + "Lokilehden otsikko ? ");
  }
  EXPECT_TRUE(promptSeen);
  EXPECT_EQ(backend.bytes,
            Text(23, ' ') + "Kes\x84 90\r\n\r\n\r\n" +
                "    Date      Time  Call            Snt   Rcd   MHz   Mode  OHC\r\n" + "    " +
                Text(72, '-') + "\r\n" +
                "    01.01.90  1200  OH6AAA          599   599   144   FM    601 Alaj\x84rvi\r\n" +
                "    ........  ....  ..........      ...   ...   ...   ....  602 Alavus\r\n");
  EXPECT_FALSE(printer.isOpen());
}

TEST_F(ReportCommands, AMissingLogAbandonsTheSheetBeforeThePrinterIsOpened) {
  MemoryPrinterBackend backend;
  runtime::Printer printer{backend};
  state.logPath = "poissa.txt";
  // The script holds no title and no K, because the load fails before either is asked for.
  fake.keys.type("6<Enter>");
  EXPECT_THROW(reports::runPrintedSheet(fake.console, printer, state, {}),
               loading::RestartRequested);
  EXPECT_EQ(backend.opens, 0);
  EXPECT_EQ(backend.bytes, "");
}

}  // namespace
}  // namespace kunnat::support
