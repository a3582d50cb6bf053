// SPDX-License-Identifier: GPL-3.0-or-later
// The log read into the log tables: of an old log the first oldLogItems items; past them the file
// is only looked over for an ADIF header, which makes it an ADIF log, read whole instead
// (adif_log_load).
#include "loading/log_reading.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "loading/adif_log_load.hpp"
#include "loading/data_file_items.hpp"
#include "runtime/contacts/bands.hpp"
#include "runtime/failure.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::loading {

namespace {

// An old record's date DDMMYY as YYYYMMDD: from 50 on the 1900s, before it the 2000s. Any other
// date as it is stored, blanks dropped.
Text isoDateOf(const Text& record) {
  const Text date = fieldOf(record, logRecord::date);
  if (date.size() != 6 || !runtime::allDigits(date)) return Text(runtime::trimBlanks(date));
  const Text year = date.substr(4, 2);
  return (year >= "50" ? "19" : "20") + year + date.substr(2, 2) + date.substr(0, 2);
}

// An old record's contact from its columns; its band's index, or -1.
int contactOfOldRecord(Contact& contact, const Text& record) {
  const auto field = [&](RecordField column) {
    return Text(runtime::trimBlanks(fieldOf(record, column)));
  };
  contact.date = isoDateOf(record);
  contact.time = field(logRecord::time);
  contact.call = field(logRecord::call);
  const Text label = field(logRecord::band);
  const std::optional<std::size_t> band = runtime::bandLabelled(label);
  contact.band = band ? Text(runtime::bands()[*band].name) : label;
  contact.mode = field(logRecord::mode);
  contact.submode.clear();
  contact.freq.clear();
  contact.rstSent = field(logRecord::sent);
  contact.rstRcvd = field(logRecord::received);
  contact.confirmedBy = 0;
  return band ? static_cast<int>(*band) : -1;
}

std::string oldLogNotice(const char* pattern, std::string_view from, std::string_view path) {
  return runtime::fill(runtime::tr(pattern), {from, path});
}

// The first read and three more, while the log keeps changing.
constexpr int readsOfAChangingLog = 4;

// The version of the file at path now; std::nullopt where it cannot be opened or does not say.
std::optional<runtime::FileVersion> versionOf(runtime::DataFiles& files, std::string_view path) {
  try {
    return files.open(path)->version();
  } catch (const runtime::Failure&) {
    return std::nullopt;
  }
}

// A source whose bytes are counted as they are read, holes included.
class CountedBytes : public runtime::ByteSource {
 public:
  explicit CountedBytes(std::unique_ptr<runtime::ByteSource> source) : source_(std::move(source)) {}

  std::size_t read(std::uint8_t* buffer, std::size_t size) override {
    const std::size_t count = source_->read(buffer, size);
    ended_ = ended_ || (count == 0 && size > 0);
    counted_ += count;
    return count;
  }
  std::uint64_t skipHole() override {
    const std::uint64_t skipped = source_->skipHole();
    counted_ += skipped;
    return skipped;
  }
  std::optional<runtime::FileVersion> version() const override { return source_->version(); }

  // The file's length as read, once the reading has met its end.
  std::optional<std::uint64_t> endedAt() const {
    return ended_ ? std::optional(counted_) : std::nullopt;
  }

 private:
  std::unique_ptr<runtime::ByteSource> source_;
  std::uint64_t counted_ = 0;
  bool ended_ = false;
};

struct OneRead {
  LogRead read;
  std::optional<std::uint64_t> endedAt;
};

OneRead readOnce(runtime::DataFiles& files, std::string_view path, const LogRules& rules,
                 const DistrictTables& tables, PassedOver& passed);

// Whether the file changed from before to after a read that met its end at endedAt: another
// version, or a length read other than the size it had. A logging program that rewrites its log
// in place can bring it back to the same size within the same tick of the change time; what was
// read then tells. A file that says its size is 0 (every /proc file) is taken at its word.
bool changed(const std::optional<runtime::FileVersion>& before,
             const std::optional<runtime::FileVersion>& after,
             std::optional<std::uint64_t> endedAt) {
  if (before != after) return true;
  return before && before->size > 0 && endedAt && *endedAt != before->size;
}

}  // namespace

bool PassedOver::any() const {
  return notFinnish || noNumber || outsideFilters ||
         std::any_of(unlisted.begin(), unlisted.end(), [](long n) { return n != 0; });
}

LogTable* tableOf(const DistrictTables& tables, std::string_view number) {
  const std::optional<std::size_t> district = districtIndex(number);
  return district ? tables[*district] : nullptr;
}

void passOver(PassedOver& passed, const DistrictTables& tables, std::string_view number) {
  const int index = threeDigits(number);
  if (index < 0) {
    ++passed.noNumber;
  } else if (tableOf(tables, number)) {
    ++passed.unlisted[static_cast<std::size_t>(index)];
  }
}

std::vector<std::string> oldLogNotices(const LogRules& rules, std::string_view path) {
  std::vector<std::string> lines;
  if (rules.confirmedWays.restricts()) {
    lines.push_back(
        oldLogNotice(runtime::N_("%1$s: %2$s is not an ADIF log and records no confirmations"),
                     rules.confirmedFrom, path));
  }
  if (rules.filter.needsStation()) {
    lines.push_back(
        oldLogNotice(runtime::N_("%1$s: %2$s is not an ADIF log and records no own station"),
                     rules.stationFrom, path));
  }
  return lines;
}

LogRead readLog(runtime::DataFiles& files, std::string_view path, const LogRules& rules,
                const DistrictTables& tables, PassedOver& passed) {
  // The tables as they were before the first read, for a read that starts again; a table that
  // holds nothing yet, as for every first log, is only cleared again rather than copied.
  std::vector<std::pair<LogTable*, std::optional<LogTable>>> unread;
  for (LogTable* table : tables) {
    if (!table) continue;
    unread.emplace_back(table, std::nullopt);
    if (!table->holdsNothing()) unread.back().second = *table;
  }
  const PassedOver passedBefore = passed;
  // The most the log held in a read before: a log found smaller than that is being rewritten.
  std::uint64_t largest = 0;
  for (int reads = 1;; ++reads) {
    const std::optional<runtime::FileVersion> before = versionOf(files, path);
    OneRead once = readOnce(files, path, rules, tables, passed);
    LogRead& read = once.read;
    const std::optional<runtime::FileVersion> after = versionOf(files, path);
    read.changing = changed(before, after, once.endedAt) || (before && before->size < largest);
    for (const auto& version : {before, after}) {
      if (version) largest = std::max(largest, version->size);
    }
    if (!read.changing || reads == readsOfAChangingLog) return read;
    for (const auto& [table, asItWas] : unread) {
      if (asItWas) {
        *table = *asItWas;
      } else {
        table->clearSlots();
      }
    }
    passed = passedBefore;
  }
}

std::vector<std::string> logReadNotices(const LogRead& read, std::string_view path) {
  std::vector<std::string> lines;
  if (read.changing) {
    lines.push_back(runtime::fill(
        runtime::tr("%s: the log kept changing while it was read; what the last reading found is "
                    "shown"),
        {path}));
  }
  if (read.lastRecordUnended) {
    lines.push_back(runtime::fill(runtime::tr("%s: the last record has no <EOR> and is not counted "
                                              "(is a logging program writing it?)"),
                                  {path}));
  }
  return lines;
}

namespace {

OneRead readOnce(runtime::DataFiles& files, std::string_view path, const LogRules& rules,
                 const DistrictTables& tables, PassedOver& passed) {
  if (isAdifLogFile(files, path)) {
    CountedBytes bytes(files.open(path));
    const bool unended = readAdifLog(bytes, rules, tables, passed);
    return {{LogKind::adif, unended, false}, bytes.endedAt()};
  }
  auto counted = std::make_unique<CountedBytes>(files.open(path));
  const CountedBytes& bytes = *counted;
  runtime::TextFile file(std::move(counted));
  // An old log records no confirmations and no station: with either asked for, none counts.
  const bool counts = !rules.confirmedWays.restricts() && !rules.filter.needsStation();
  int itemsRead = 0;
  Contact contact;
  readItems(file, [&](Text&& item) {
    const std::string_view number = recordNumber(item);
    LogTable* table = counts ? tableOf(tables, number) : nullptr;
    if (LogSlot* slot = table ? table->slotFor(number) : nullptr) {
      const int band = contactOfOldRecord(contact, item);
      if (rules.filter.passes({band < 0 ? std::nullopt : std::optional<std::size_t>(band),
                               contact.mode,
                               contact.submode,
                               contact.date,
                               {}})) {
        table->count(*slot, contact, band, false);
        LogTable::place(*slot, item);
      } else {
        ++passed.outsideFilters;
      }
    } else if (counts && threeDigits(number) >= 0) {
      passOver(passed, tables, number);
    }
    return ++itemsRead < oldLogItems;
  });
  const std::optional<std::uint64_t> endedAt = bytes.endedAt();
  runtime::closeTextFile(file);
  return {{LogKind::oldLog, false, false}, endedAt};
}

}  // namespace

}  // namespace kunnat::loading
