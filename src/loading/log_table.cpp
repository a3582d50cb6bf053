// SPDX-License-Identifier: GPL-3.0-or-later
// A number is at most three bytes, so it packs with its length into one 32-bit key; the index is
// a small open-addressed table over those keys.
#include "loading/log_table.hpp"

#include <algorithm>

namespace kunnat::loading {

namespace {

// Finds a municipality number's slot by hashing it to a bucket and stepping on until the number or
// an empty bucket turns up. setNumbers lays out slots and index and must run before records are
// kept; keep and place then change only slot contents and the count. Buckets are emptied only all
// together, so an empty one proves a number absent.
constexpr auto numberLength = static_cast<std::size_t>(logRecord::number.length);
static_assert(municipalityEntry::number.start == 1 &&
              municipalityEntry::number.length == logRecord::number.length);

// The product wraps at 32 bits and its top eight bits give 0 to 255, the whole range of a
// 256-bucket index.
std::size_t bucketOf(std::uint32_t key, std::size_t size) {
  return static_cast<std::size_t>((key * 2654435761u) >> 24) % size;
}

}  // namespace

std::string_view recordNumber(std::string_view record) {
  const auto start = static_cast<std::size_t>(logRecord::number.start - 1);
  // The field starts at offset 35: a 35-character record gives an empty number, a 37-character one
  // two characters.
  if (record.size() <= start) return {};
  return record.substr(start, numberLength);
}

std::string_view entryNumber(std::string_view entry) { return entry.substr(0, numberLength); }

LogTable::LogTable() { index_.fill(-1); }

// "601" packs to 0x03313036: the length on top, the first byte lowest. A fourth byte would run
// into the length, so callers cut or refuse longer numbers first.
std::uint32_t LogTable::key(std::string_view number) {
  std::uint32_t packed = static_cast<std::uint32_t>(number.size()) << 24;
  for (std::size_t i = 0; i < number.size(); ++i) {
    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(number[i])) << (8 * i);
  }
  return packed;
}

void LogTable::setNumbers(const MunicipalityTable& municipalities, std::string_view districtDigit) {
  index_.fill(-1);
  size_ = 0;
  kept_ = 0;
  for (const Text& entry : municipalities) {
    if (entry == terminator) break;
    const std::string_view number = entryNumber(entry);
    // A repeated number keeps its first slot; an empty districtDigit matches no number, leaving
    // the table without slots.
    if (number.empty() || number.substr(0, 1) != districtDigit || slotFor(number)) continue;
    std::size_t bucket = bucketOf(key(number), indexSize);
    while (index_[bucket] >= 0) bucket = (bucket + 1) % indexSize;
    LogSlot& slot = slots_[static_cast<std::size_t>(size_)];
    slot.number.assign(number);
    slot.record.clear();
    slot.century.clear();
    slot.confirmed = false;
    index_[bucket] = static_cast<std::int16_t>(size_++);
  }
}

const LogSlot* LogTable::slotFor(std::string_view number) const {
  if (number.size() > numberLength) return nullptr;
  const std::uint32_t wanted = key(number);
  for (std::size_t bucket = bucketOf(wanted, indexSize); index_[bucket] >= 0;
       bucket = (bucket + 1) % indexSize) {
    const LogSlot& slot = slots_[static_cast<std::size_t>(index_[bucket])];
    if (slot.number == number) return &slot;
  }
  return nullptr;
}

LogSlot* LogTable::slotFor(std::string_view number) {
  return const_cast<LogSlot*>(static_cast<const LogTable&>(*this).slotFor(number));
}

void LogTable::keep(LogSlot& slot, bool confirmed) {
  // A later unconfirmed contact does not take the confirmation back.
  slot.confirmed = slot.confirmed || confirmed;
  ++kept_;
}

void LogTable::place(LogSlot& slot, std::string_view record, std::string_view century) {
  slot.record.assign(record.substr(0, keptRecordLength));
  slot.century.assign(century);
}

}  // namespace kunnat::loading
