// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/adif_log_load.hpp"

#include "loading/adif_reader.hpp"
#include "loading/adif_record.hpp"
#include "runtime/failure.hpp"

namespace kunnat::loading {

namespace {

// The columns before the number; the number is cut so that the record fits the kept length.
constexpr auto numberColumn = static_cast<std::size_t>(logRecord::number.start - 1);

}  // namespace

bool isAdifLogFile(runtime::DataFiles& files, std::string_view path) {
  try {
    const std::unique_ptr<runtime::ByteSource> bytes = files.open(path);
    return isAdifLog(*bytes);
  } catch (const runtime::Failure&) {
    return false;
  }
}

bool readAdifLog(runtime::ByteSource& bytes, const LogRules& rules, const DistrictTables& tables) {
  const bool numberFieldSet = !rules.adifNumberField.empty();
  const ConfirmedWays ways = rules.confirmedWays;
  Text line;
  AdifReader reader(
      [&](const AdifRecord& record) {
        // The number alone tells whether the record can match: only then is it built.
        const Text number = numberFieldValue(record, numberFieldSet, logRecord::number.length);
        LogTable* table = tableOf(tables, number);
        LogSlot* slot = table ? table->slotFor(number) : nullptr;
        if (!slot) return;
        // With the rule set, the ways told are the ways that count.
        const bool confirmed = confirmedIn(record, ways.shown());
        if (ways.restricts() && !confirmed) return;
        writeLogRecord(line, record,
                       numberFieldValue(record, numberFieldSet, keptRecordLength - numberColumn));
        table->keep(*slot, line, centuryOf(record), confirmed);
      },
      rules.adifNumberField);
  return readAdifLog(bytes, reader);
}

}  // namespace kunnat::loading
