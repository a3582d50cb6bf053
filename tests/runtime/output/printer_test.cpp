// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/output/printer.hpp"

#include <gtest/gtest.h>

#include "runtime/failure.hpp"
#include "runtime/output/output_device.hpp"
#include "support/failure_of.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

using support::failureOf;

class PrinterTest : public ::testing::Test {
 protected:
  support::MemoryPrinterBackend backend;
  Printer printer{backend};

  std::string printed(auto&& lines) {
    printer.openPrinter(1);
    lines();
    printer.closePrinter(1);
    return backend.bytes;
  }
};

TEST_F(PrinterTest, TitleLineFollowsTheFitRule) {
  const std::string blanks(23, ' ');
  const struct {
    int length;
    std::string expected;
  } cases[] = {
      {0, blanks + "\r\n"},
      {56, blanks + std::string(56, 't') + "\r\n"},
      {57, blanks + std::string(57, 't') + "\r\n\r\n"},
      {58, blanks + "\r\n" + std::string(58, 't') + "\r\n"},
      {80, blanks + "\r\n" + std::string(80, 't') + "\r\n\r\n"},
      {85, blanks + "\r\n" + std::string(80, 't') + "\r\n" + std::string(5, 't') + "\r\n"},
  };
  for (const auto& c : cases) {
    backend.bytes.clear();
    EXPECT_EQ(printed([&] {
                tabTo(printer, 24);
                printText(printer, std::string(c.length, 't'), true);
              }),
              c.expected)
        << c.length;
  }
}

TEST_F(PrinterTest, ByteRules) {
  // CR becomes CR LF; LF and other control bytes pass untranslated and do not move the position;
  // backspace moves it back; high bytes are sent as they are.
  const std::string out = printed([&] {
    printText(printer, std::string("ab\tc\x1b\n\x84\x94", 8), false);
    printText(printer, "\r", false);
    printText(printer, "xy\x08", false);
    EXPECT_EQ(printer.position(), 1);
    printText(printer, "", true);
  });
  EXPECT_EQ(out, std::string("ab\tc\x1b\n\x84\x94\r\nxy\x08\r\n"));
}

TEST_F(PrinterTest, TabWithAControlByteInTheLineCountsOnlyPrintables) {
  const std::string out = printed([&] {
    printText(printer, "\t", false);
    tabTo(printer, 3);
    printText(printer, "x", true);
  });
  EXPECT_EQ(out, "\t  x\r\n");
}

TEST_F(PrinterTest, LinePositionOutlivesTheChannel) {
  printer.openPrinter(1);
  printText(printer, "half", false);
  printer.closePrinter(1);
  EXPECT_EQ(backend.bytes, "half");  // no line end is added at close
  printer.openPrinter(1);
  tabTo(printer, 10);
  printText(printer, "x", false);
  printer.closePrinter(1);
  EXPECT_EQ(backend.bytes, "half     x");
}

TEST_F(PrinterTest, Failures) {
  // Printing to a closed channel.
  EXPECT_EQ(failureOf([&] { printText(printer, "x", false); }), ErrorNumber::badFileNameOrNumber);
  printer.openPrinter(1);
  EXPECT_THROW(printer.openPrinter(1), Failure);
  EXPECT_TRUE(printer.isOpen());
  printer.closePrinter(1);
  printer.closePrinter(1);  // passed over
  EXPECT_EQ(backend.closes, 1);

  backend.openFailure = ErrorNumber::deviceUnavailable;
  EXPECT_EQ(failureOf([&] { printer.openPrinter(1); }), ErrorNumber::deviceUnavailable);
  EXPECT_STREQ(Failure(ErrorNumber::deviceUnavailable).what(), "Device unavailable");
  EXPECT_FALSE(printer.isOpen());
}

// The paper change and the title reach the port and send nothing; without a channel they fail
// like a byte. An abandoned channel is closed by the port's own rule (the memory port: closed).
TEST_F(PrinterTest, PaperChangeTitleAndAbandonGoToThePort) {
  EXPECT_EQ(failureOf([&] { printer.paperChanged(); }), ErrorNumber::badFileNameOrNumber);
  EXPECT_EQ(failureOf([&] { printer.setTitle("x"); }), ErrorNumber::badFileNameOrNumber);
  printer.openPrinter(1);
  printer.setTitle("Kes\x84");
  printText(printer, "ab", true);
  printer.paperChanged();
  printer.abandonPrinter(2);  // not the open channel: passed over
  EXPECT_TRUE(printer.isOpen());
  printer.abandonPrinter(1);
  EXPECT_FALSE(printer.isOpen());
  EXPECT_EQ(backend.bytes, "ab\r\n");
  EXPECT_EQ(backend.paperChanges, std::vector<std::size_t>{4});
  EXPECT_EQ(backend.title, "Kes\x84");
  EXPECT_EQ(backend.closes, 1);
}

TEST_F(PrinterTest, AFailedByteEndsTheOperationAndEarlierBytesStaySent) {
  backend.sendFailure = ErrorNumber::outOfPaper;
  backend.failAfterBytes = 3;
  printer.openPrinter(1);
  EXPECT_THROW(printText(printer, "abcdef", true), Failure);
  EXPECT_EQ(backend.bytes, "abc");
  EXPECT_TRUE(printer.isOpen());
  EXPECT_EQ(printer.position(), 3);
}

TEST_F(PrinterTest, ACarriageReturnThatWentOutStartsTheLineEvenWhenItsLineFeedFails) {
  // Both ways a line end is made: endLine itself, and the wrap at the 80th character.
  for (const int printed : {5, 80}) {
    backend.bytes.clear();
    backend.sendFailure = ErrorNumber::deviceTimeout;
    backend.failAfterBytes = static_cast<std::size_t>(printed) + 1;  // the CR goes, the LF fails
    printer.openPrinter(1);
    EXPECT_EQ(failureOf([&] { printText(printer, std::string(printed, 'a'), true); }),
              ErrorNumber::deviceTimeout);
    EXPECT_EQ(backend.bytes, std::string(printed, 'a') + "\r") << printed;
    EXPECT_EQ(printer.position(), 0) << printed;
    printer.closePrinter(1);
  }
}

TEST_F(PrinterTest, EightyCharactersThenALineEndGiveAnEmptyLine) {
  EXPECT_EQ(printed([&] { printText(printer, std::string(80, 'a'), true); }),
            std::string(80, 'a') + "\r\n\r\n");
}

}  // namespace
}  // namespace kunnat::runtime
