// SPDX-License-Identifier: GPL-3.0-or-later
// The log table: for each municipality number of a district, the last record of the log that
// matches it and counts, cut to what the reports read. Its slots are set from the municipality
// table before the log is read and never grow, so a log of any size costs the same few kilobytes;
// a record whose number has no slot could never match and is dropped as it is read.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "loading/municipality_table.hpp"

namespace kunnat::loading {

// The reports read a record only up to its number field; a kept record is cut to a screen line.
constexpr int keptRecordLength = 80;
static_assert(keptRecordLength >= logRecord::number.start + logRecord::number.length - 1);

// The match rule: a record matches an entry when the record's number field equals the entry's
// number, as texts (a shorter piece compares by what it has). The number's first character is
// the call district digit.
std::string_view recordNumber(std::string_view record);
std::string_view entryNumber(std::string_view entry);

struct LogSlot {
  Text number;  // the entries' first three characters
  // The last matching record that counts, at most keptRecordLength characters; empty: none.
  Text record;
  // The century of the record's date ("20"), where the log gives it (ADIF); else empty.
  Text century;
  // Some matching record that counts is confirmed (QSL, LoTW or eQSL, or those the setting names).
  bool confirmed = false;
};

class LogTable {
 public:
  LogTable();

  // Empties the table and gives it one slot for each distinct number among the entries, up to the
  // terminator, that begin with the district digit: only a record of the district can match.
  void setNumbers(const MunicipalityTable& municipalities, std::string_view districtDigit);

  // The slot of a municipality number (an entry's or a record's), or nullptr when it has none.
  LogSlot* slotFor(std::string_view number);
  const LogSlot* slotFor(std::string_view number) const;

  // Counts a matching record that counts for the slot; its text comes with place().
  void keep(LogSlot& slot, bool confirmed);
  // The slot's last matching record (cut to keptRecordLength) and its century, over the one
  // before.
  static void place(LogSlot& slot, std::string_view record, std::string_view century);
  // Both at once.
  void keep(LogSlot& slot, std::string_view record, std::string_view century, bool confirmed) {
    keep(slot, confirmed);
    place(slot, record, century);
  }

  // The records kept since setNumbers, over-written ones included.
  int kept() const { return kept_; }
  int size() const { return size_; }
  // Slots 0 to size() - 1, in the order of their numbers' first entries.
  LogSlot& operator[](int index) { return slots_[static_cast<std::size_t>(index)]; }
  const LogSlot& operator[](int index) const { return slots_[static_cast<std::size_t>(index)]; }
  int indexOf(const LogSlot& slot) const { return static_cast<int>(&slot - slots_.data()); }

 private:
  // A number of up to three bytes with its length, as one key.
  static std::uint32_t key(std::string_view number);
  // Twice the slots, so that the probes stay short.
  static constexpr std::size_t indexSize = 256;

  std::array<LogSlot, municipalitySlots> slots_{};
  std::array<std::int16_t, indexSize> index_{};  // slot number, or -1 for none
  int size_ = 0;
  int kept_ = 0;
};

}  // namespace kunnat::loading
