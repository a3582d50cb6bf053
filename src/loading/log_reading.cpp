// SPDX-License-Identifier: GPL-3.0-or-later
// The log read into the log tables: of an old log the first oldLogItems items; past them the file
// is only looked over for an ADIF header, which makes it an ADIF log, read whole instead
// (adif_log_load).
#include "loading/log_reading.hpp"

#include <memory>

#include "loading/adif_log_load.hpp"
#include "loading/data_file_items.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::loading {

LogTable* tableOf(const DistrictTables& tables, std::string_view number) {
  const std::optional<std::size_t> district = districtIndex(number);
  return district ? tables[*district] : nullptr;
}

std::string oldLogNotice(std::string_view setting, std::string_view path) {
  // TRANSLATORS: the setting or the option that asks for confirmed contacts, and the log's path.
  return runtime::fill(runtime::tr("%1$s: %2$s is not an ADIF log and records no confirmations"),
                       {setting, path});
}

LogKind readLog(runtime::DataFiles& files, std::string_view path, const LogRules& rules,
                const DistrictTables& tables) {
  if (isAdifLogFile(files, path)) {
    const std::unique_ptr<runtime::ByteSource> bytes = files.open(path);
    readAdifLog(*bytes, rules, tables);
    return LogKind::adif;
  }
  // An old log records no confirmations: with the rule set none of its contacts counts.
  const bool counts = !rules.confirmedWays.restricts();
  int itemsRead = 0;
  readItems(files, path, FilePlace::typedPath, [&](Text&& item) {
    const std::string_view number = recordNumber(item);
    LogTable* table = counts ? tableOf(tables, number) : nullptr;
    if (LogSlot* slot = table ? table->slotFor(number) : nullptr) {
      table->keep(*slot, item, {}, false);
    }
    return ++itemsRead < oldLogItems;
  });
  return LogKind::oldLog;
}

}  // namespace kunnat::loading
