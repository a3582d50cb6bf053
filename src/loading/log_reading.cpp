// SPDX-License-Identifier: GPL-3.0-or-later
// The log read into the log tables: of an old log the first oldLogItems items; past them the file
// is only looked over for an ADIF header, which makes it an ADIF log, read whole instead
// (adif_log_load).
#include "loading/log_reading.hpp"

#include <memory>

#include "loading/adif_log_load.hpp"
#include "loading/data_file_items.hpp"
#include "runtime/failure.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::loading {

namespace {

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

LogRead readOnce(runtime::DataFiles& files, std::string_view path, const LogRules& rules,
                 const DistrictTables& tables) {
  if (isAdifLogFile(files, path)) {
    const std::unique_ptr<runtime::ByteSource> bytes = files.open(path);
    return {LogKind::adif, readAdifLog(*bytes, rules, tables), false};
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
  return {LogKind::oldLog, false, false};
}

}  // namespace

LogTable* tableOf(const DistrictTables& tables, std::string_view number) {
  const std::optional<std::size_t> district = districtIndex(number);
  return district ? tables[*district] : nullptr;
}

std::string oldLogNotice(std::string_view setting, std::string_view path) {
  // TRANSLATORS: the setting or the option that asks for confirmed contacts, and the log's path.
  return runtime::fill(runtime::tr("%1$s: %2$s is not an ADIF log and records no confirmations"),
                       {setting, path});
}

LogRead readLog(runtime::DataFiles& files, std::string_view path, const LogRules& rules,
                const DistrictTables& tables) {
  // The tables as they were before the first read, for a read that starts again.
  std::array<std::optional<LogTable>, districtCount> unread;
  for (std::size_t district = 0; district < tables.size(); ++district) {
    if (tables[district]) unread[district] = *tables[district];
  }
  for (int reads = 1;; ++reads) {
    const std::optional<runtime::FileVersion> before = versionOf(files, path);
    LogRead read = readOnce(files, path, rules, tables);
    read.changing = versionOf(files, path) != before;
    if (!read.changing || reads == readsOfAChangingLog) return read;
    for (std::size_t district = 0; district < tables.size(); ++district) {
      if (tables[district]) *tables[district] = *unread[district];
    }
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

}  // namespace kunnat::loading
