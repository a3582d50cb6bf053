// SPDX-License-Identifier: GPL-3.0-or-later
// A log being written while it is read: only a record ended by <EOR> counts, and a log that
// changes during a read is read again from clean tables, a bounded number of times.
#include "loading/log_reading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/failure.hpp"

namespace kunnat::loading {
namespace {

// A log that a writer changes while it is read: each read to its end moves the file on to its
// next state, until the states run out; the file's version is the state it is in.
class ChangingLog : public runtime::DataFiles {
 public:
  explicit ChangingLog(std::vector<std::string> states) : states_(std::move(states)) {}

  std::unique_ptr<runtime::ByteSource> open(std::string_view path) override {
    if (path != "loki.adi") throw runtime::Failure(runtime::ErrorNumber::fileNotFound);
    return std::make_unique<Source>(*this, states_[state_]);
  }
  int readsToTheEnd() const { return readsToTheEnd_; }

 private:
  class Source : public runtime::ByteSource {
   public:
    Source(ChangingLog& log, std::string bytes) : log_(log), bytes_(std::move(bytes)) {}
    std::size_t read(std::uint8_t* buffer, std::size_t size) override {
      const std::size_t count = std::min(size, bytes_.size() - at_);
      std::memcpy(buffer, bytes_.data() + at_, count);
      at_ += count;
      if (count == 0 && !ended_) {
        ended_ = true;
        ++log_.readsToTheEnd_;
        log_.state_ = std::min(log_.state_ + 1, log_.states_.size() - 1);
      }
      return count;
    }
    std::optional<runtime::FileVersion> version() const override {
      return runtime::FileVersion{1, 1, log_.states_[log_.state_].size(),
                                  static_cast<std::int64_t>(log_.state_), 0};
    }

   private:
    ChangingLog& log_;
    std::string bytes_;
    std::size_t at_ = 0;
    bool ended_ = false;
  };

  std::vector<std::string> states_;
  std::size_t state_ = 0;
  int readsToTheEnd_ = 0;
};

std::string contact(std::string_view number) {
  return "<CALL:5>OH6FI<NOTES:3>" + std::string(number) + "<EOR>\r\n";
}

class LogReadingTest : public ::testing::Test {
 protected:
  LogReadingTest() {
    MunicipalityTable municipalities{};
    municipalities[0] = "601Kaskinen";
    municipalities[1] = "602Kauhava";
    municipalities[2] = "657Seinajoki";
    municipalities[3] = terminator;
    table.setNumbers(municipalities, "6");
    tables[6] = &table;
  }
  bool worked(std::string_view number) const { return !table.slotFor(number)->record.empty(); }

  LogTable table;
  DistrictTables tables{};
  PassedOver passed;
};

TEST_F(LogReadingTest, OnlyARecordEndedByEorCountsAndTheTailIsTold) {
  // A logging program half way through a record: its STATE is cut short, so the NOTES would have
  // given the wrong municipality.
  ChangingLog log({contact("602") + "<CALL:5>OH6RF <NOTES:3>601 <STATE:3>65"});
  const LogRead read = readLog(log, "loki.adi", {}, tables, passed);
  EXPECT_EQ(read.kind, LogKind::adif);
  EXPECT_TRUE(read.lastRecordUnended);
  EXPECT_FALSE(read.changing);
  EXPECT_TRUE(worked("602"));
  EXPECT_FALSE(worked("601"));
  EXPECT_FALSE(worked("657"));
  EXPECT_EQ(logReadNotices(read, "loki.adi"),
            std::vector<std::string>{"loki.adi: the last record has no <EOR> and is not counted "
                                     "(is a logging program writing it?)"});
}

TEST_F(LogReadingTest, ALogThatChangedWhileReadIsReadAgainFromCleanTables) {
  // The first state has a record the later ones do not (the log was rewritten): it must not stay.
  ChangingLog log({contact("601"), contact("602"), contact("602") + contact("657")});
  const LogRead read = readLog(log, "loki.adi", {}, tables, passed);
  EXPECT_EQ(log.readsToTheEnd(), 3);
  EXPECT_FALSE(read.changing);
  EXPECT_FALSE(read.lastRecordUnended);
  EXPECT_FALSE(worked("601"));
  EXPECT_TRUE(worked("602"));
  EXPECT_TRUE(worked("657"));
  EXPECT_EQ(table.counted(), 2);
  EXPECT_FALSE(passed.any());  // what the earlier reads passed over is not counted twice
  EXPECT_TRUE(logReadNotices(read, "loki.adi").empty());
}

TEST_F(LogReadingTest, ALogThatKeepsChangingIsReadFourTimesAndSaidToBeChanging) {
  std::vector<std::string> states;
  for (int i = 0; i < 10; ++i) states.push_back(contact(i < 3 ? "601" : "602"));
  ChangingLog log(states);
  const LogRead read = readLog(log, "loki.adi", {}, tables, passed);
  EXPECT_EQ(log.readsToTheEnd(), 4);
  EXPECT_TRUE(read.changing);
  EXPECT_FALSE(worked("601"));  // what the fourth read found
  EXPECT_TRUE(worked("602"));
  EXPECT_EQ(logReadNotices(read, "loki.adi"),
            std::vector<std::string>{"loki.adi: the log kept changing while it was read; what the "
                                     "last reading found is shown"});
}

TEST_F(LogReadingTest, ASecondLogReadAgainKeepsWhatTheFirstCounted) {
  // Several logs are one report: a read of the second that starts again goes back to what the
  // first counted, not to empty tables.
  ChangingLog first({contact("657")});
  readLog(first, "loki.adi", {}, tables, passed);
  ChangingLog second({contact("601"), contact("602")});
  const LogRead read = readLog(second, "loki.adi", {}, tables, passed);
  EXPECT_EQ(second.readsToTheEnd(), 2);
  EXPECT_FALSE(read.changing);
  EXPECT_TRUE(worked("657"));
  EXPECT_FALSE(worked("601"));
  EXPECT_TRUE(worked("602"));
  EXPECT_EQ(table.counted(), 2);
}

// A log rewritten in place is empty for a moment: found so after it held more, it is being
// rewritten, not a log without contacts.
TEST_F(LogReadingTest, ALogFoundSmallerThanBeforeIsStillChanging) {
  ChangingLog log({contact("657"), "", ""});
  const LogRead read = readLog(log, "loki.adi", {}, tables, passed);
  EXPECT_TRUE(read.changing);
  EXPECT_FALSE(worked("657"));
}

TEST_F(LogReadingTest, AnOldLogBeingWrittenIsReadAgainToo) {
  const std::string line = "0203910840OH6FI      59 57   7SSB  602\r\n";
  ChangingLog log({line.substr(0, 20), line});
  const LogRead read = readLog(log, "loki.adi", {}, tables, passed);
  EXPECT_EQ(read.kind, LogKind::oldLog);
  EXPECT_FALSE(read.changing);
  EXPECT_TRUE(worked("602"));
}

}  // namespace
}  // namespace kunnat::loading
