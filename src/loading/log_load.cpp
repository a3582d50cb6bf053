// SPDX-License-Identifier: GPL-3.0-or-later
// The log table: the chosen district's records among the first 1000 items of the log file; past
// them the file is only looked over for an ADIF header, which makes it an ADIF log, read whole
// instead (adif_log_load). A log that cannot be opened restarts the whole program.
#include "loading/log_load.hpp"

#include "loading/adif_log_load.hpp"
#include "loading/data_file_items.hpp"

namespace kunnat::loading {

namespace {

constexpr int itemsExamined = 1000;
// The first character of a record's municipality number is its call district digit.
constexpr RecordField districtField{logRecord::number.start, 1};
// The reports read a record only up to its number field; a kept record is cut to a screen line,
// so 1000 records of a file of huge lines hold a few dozen kilobytes, not 1000 items at the item
// limit.
constexpr int keptRecordLength = 80;
static_assert(keptRecordLength >= logRecord::number.start + logRecord::number.length - 1);

bool belongsToDistrict(const Text& record, const Text& districtDigit) {
  return runtime::textLength(record) >= districtField.start &&
         runtime::textEquals(fieldOf(record, districtField), districtDigit);
}

}  // namespace

void loadLog(runtime::Console& console, ProgramState& state) {
  console.screen.clearScreen();
  state.keptCount = 0;
  if (isAdifLogFile(console.files, state.logPath)) {
    loadAdifLog(console, state);
    return;
  }
  int itemsRead = 0;
  const ItemsEnd end = readItems(console, state.logPath, FilePlace::typedPath, [&](Text&& item) {
    if (belongsToDistrict(item, state.districtDigit) && state.keptCount < logSlots) {
      if (runtime::textLength(item) > keptRecordLength)
        item = runtime::left(item, keptRecordLength);
      state.logRecords[static_cast<std::size_t>(state.keptCount++)] = std::move(item);
    }
    return ++itemsRead < itemsExamined;
  });
  if (end == ItemsEnd::notOpened) restartProgram();
}

}  // namespace kunnat::loading
