// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/adif_log_load.hpp"

#include <algorithm>
#include <vector>

#include "loading/adif_reader.hpp"
#include "loading/adif_record.hpp"
#include "loading/districts.hpp"
#include "runtime/failure.hpp"

namespace kunnat::loading {

namespace {

// The columns before the number; the number is cut so that the record fits the kept length.
constexpr auto numberColumn = static_cast<std::size_t>(logRecord::number.start - 1);
// A value whose storage is at most this may wait in a slot's place.
constexpr std::size_t waitingValueCapacity = 128;

}  // namespace

bool isAdifLogFile(runtime::DataFiles& files, std::string_view path) {
  try {
    const std::unique_ptr<runtime::ByteSource> bytes = files.open(path);
    return isAdifLog(*bytes);
  } catch (const runtime::Failure&) {
    return false;
  }
}

void readAdifLog(runtime::ByteSource& bytes, const LogRules& rules, const DistrictTables& tables) {
  const bool numberFieldSet = !rules.adifNumberField.empty();
  const ConfirmedWays ways = rules.confirmedWays;
  // Only the last record of each number is ever shown, so a matching record is not built into
  // the old layout as it is read: its values wait in its slot's place, taken from the reader by
  // a swap, until the file ends. Storage that has grown past a line's size stays with the reader,
  // which keeps what waits to a few hundred kilobytes a district read for; such a record is built
  // at once instead.
  std::array<std::vector<AdifRecord>, districtCount> waiting;
  std::array<std::vector<bool>, districtCount> waits;
  for (std::size_t district = 0; district < tables.size(); ++district) {
    if (!tables[district]) continue;
    waiting[district].resize(static_cast<std::size_t>(tables[district]->size()));
    waits[district].resize(waiting[district].size());
  }
  Text line;
  const auto build = [&](LogSlot& slot, const AdifRecord& record) {
    writeLogRecord(line, record,
                   numberFieldValue(record, numberFieldSet, keptRecordLength - numberColumn));
    LogTable::place(slot, line, centuryOf(record));
  };
  AdifReader reader(
      [&](AdifRecord& record) {
        // The number alone tells whether the record can match.
        const Text number = numberFieldValue(record, numberFieldSet, logRecord::number.length);
        LogTable* table = tableOf(tables, number);
        LogSlot* slot = table ? table->slotFor(number) : nullptr;
        if (!slot) return;
        // With the rule set, the ways told are the ways that count.
        const bool confirmed = confirmedIn(record, ways.shown());
        if (ways.restricts() && !confirmed) return;
        table->keep(*slot, confirmed);
        const std::size_t district = *districtIndex(number);
        const auto index = static_cast<std::size_t>(table->indexOf(*slot));
        const bool small = std::all_of(
            record.values.begin(), record.values.end(),
            [](const std::string& value) { return value.capacity() <= waitingValueCapacity; });
        if (small) {
          record.values.swap(waiting[district][index].values);
        } else {
          build(*slot, record);
        }
        waits[district][index] = small;
      },
      rules.adifNumberField);
  readAdifLog(bytes, reader);
  for (std::size_t district = 0; district < tables.size(); ++district) {
    for (std::size_t index = 0; index < waits[district].size(); ++index) {
      if (waits[district][index]) {
        build((*tables[district])[static_cast<int>(index)], waiting[district][index]);
      }
    }
  }
}

}  // namespace kunnat::loading
