// SPDX-License-Identifier: GPL-3.0-or-later
// A record is looked at in the order of what it costs: the gate and the number (a few fields)
// decide most records; the filters and the whole contact only come for one that matches.
#include "loading/adif_log_load.hpp"

#include "loading/adif_reader.hpp"
#include "loading/adif_record.hpp"
#include "runtime/contacts/bands.hpp"
#include "runtime/failure.hpp"

namespace kunnat::loading {

bool isAdifLogFile(runtime::DataFiles& files, std::string_view path) {
  try {
    const std::unique_ptr<runtime::ByteSource> bytes = files.open(path);
    return isAdifLog(*bytes);
  } catch (const runtime::Failure&) {
    return false;
  }
}

namespace {

// A record that matches and passes the filters, counted in its slot, or chased where only
// confirmed contacts count and it is not confirmed. Mostly it is counted unwritten; contact is
// where it is written where it cannot be.
void countOrChase(LogTable& table, LogSlot& slot, const AdifRecord& record, int band,
                  runtime::ConfirmedWays ways, Contact& contact) {
  const std::uint8_t confirmedBy = confirmedWaysOf(record);
  // With the rule set, the ways told are the ways that count.
  const bool confirmed = (confirmedBy & ways.shown()) != 0;
  const bool chased = ways.restricts() && !confirmed;
  UnwrittenContact& unwritten = LogTable::nextUnwritten(slot);
  if (unwrittenFrom(unwritten, record, band, confirmedBy) && !chased) {
    table.count(slot, unwritten, confirmed);
    return;
  }
  unwritten.writeTo(contact);
  if (chased) {
    LogTable::chase(slot, contact, band);
  } else {
    table.count(slot, contact, band, confirmed);
  }
}

// Only the last record of each number is shown, so only that one is put in the old layout.
void placeLastRecords(const DistrictTables& tables) {
  Text line;
  for (LogTable* table : tables) {
    for (int index = 0; table && index < table->size(); ++index) {
      LogSlot& slot = (*table)[index];
      if (slot.contacts == 0) continue;
      writeLogRecord(line, slot.lastRead, slot.number);
      LogTable::place(slot, line);
    }
  }
}

}  // namespace

bool readAdifLog(runtime::ByteSource& bytes, const LogRules& rules, const DistrictTables& tables,
                 PassedOver& passed) {
  const bool numberFieldSet = !rules.numberField.empty();
  const bool gated = !(numberFieldSet && rules.numberFieldOfEveryRecord);
  const runtime::ConfirmedWays ways = rules.confirmedWays;
  const bool filtered = rules.filter.narrows();
  Contact contact;
  Text numberStorage;
  AdifReader reader(
      [&](const AdifRecord& record) {
        if (gated && !isFinnishContact(record)) {
          ++passed.notFinnish;
          return;
        }
        const std::string_view number =
            numberFieldView(record, numberFieldSet, numberStorage, logRecord::number.length);
        LogTable* table = tableOf(tables, number);
        LogSlot* slot = table ? table->slotFor(number) : nullptr;
        if (!slot) {
          passOver(passed, tables, number);
          return;
        }
        const int bandIndex =
            runtime::bandIndexOf(record.value(AdifField::freq), record.value(AdifField::band));
        const std::optional<std::size_t> band =
            bandIndex < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(bandIndex));
        if (filtered &&
            !rules.filter.passes(
                {band, record.value(AdifField::mode), record.value(AdifField::submode),
                 runtime::trimBlanks(record.value(AdifField::qsoDate)), stationOf(record)})) {
          ++passed.outsideFilters;
          return;
        }
        countOrChase(*table, *slot, record, bandIndex, ways, contact);
      },
      rules.numberField,
      // The record's views are good until here: the last read of each slot is written now.
      [&] {
        for (LogTable* table : tables) {
          if (table) table->writeUnwritten();
        }
      });
  const bool lastRecordUnended = readAdifLog(bytes, reader);
  placeLastRecords(tables);
  return lastRecordUnended;
}

}  // namespace kunnat::loading
