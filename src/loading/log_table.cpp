// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/log_table.hpp"

#include <algorithm>
#include <optional>

namespace kunnat::loading {

namespace {

constexpr auto numberLength = static_cast<std::size_t>(logRecord::number.length);
static_assert(municipalityEntry::number.start == 1 &&
              municipalityEntry::number.length == logRecord::number.length);

// The index of a number of three digits.
std::optional<std::size_t> threeDigits(std::string_view number) {
  if (number.size() != numberLength || !runtime::allDigits(number)) return std::nullopt;
  return static_cast<std::size_t>((number[0] - '0') * 100 + (number[1] - '0') * 10 +
                                  (number[2] - '0'));
}

// The loads keep a date only as the log gives it; what is not eight characters is no date.
bool isDated(const Contact& contact) { return contact.date.size() == 8; }

// A time of HHMM compares with one of HHMMSS as HHMM00.
int compareTimes(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const char x = i < a.size() ? a[i] : '0';
    const char y = i < b.size() ? b[i] : '0';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

bool earlier(const Contact& a, const Contact& b) {
  if (isDated(a) != isDated(b)) return !isDated(a);
  if (const int date = a.date.view().compare(b.date); date != 0) return date < 0;
  return compareTimes(a.time, b.time) < 0;
}

std::vector<const Contact*> chaseOrder(const LogSlot& slot) {
  std::vector<const Contact*> order;
  for (const Contact& contact : slot.toChase) order.push_back(&contact);
  std::stable_sort(order.begin(), order.end(),
                   [](const Contact* a, const Contact* b) { return earlier(*a, *b); });
  return order;
}

std::string_view recordNumber(std::string_view record) {
  const auto start = static_cast<std::size_t>(logRecord::number.start - 1);
  if (record.size() <= start) return {};
  return record.substr(start, numberLength);
}

std::string_view entryNumber(std::string_view entry) { return entry.substr(0, numberLength); }

LogTable::LogTable() { byNumber_.fill(-1); }

void LogTable::setNumbers(const MunicipalityTable& municipalities, std::string_view districtDigit) {
  const auto end = std::find(municipalities.begin(), municipalities.end(), terminator);
  const auto ofDistrict = [&](const Text& entry) {
    const std::string_view number = entryNumber(entry);
    return !number.empty() && number.substr(0, 1) == districtDigit;
  };
  byNumber_.fill(-1);
  slots_.clear();
  slots_.reserve(static_cast<std::size_t>(std::count_if(municipalities.begin(), end, ofDistrict)));
  counted_ = 0;
  for (auto entry = municipalities.begin(); entry != end; ++entry) {
    const std::string_view number = entryNumber(*entry);
    if (!ofDistrict(*entry) || slotFor(number)) continue;
    if (const std::optional<std::size_t> index = threeDigits(number)) {
      byNumber_[*index] = static_cast<std::int16_t>(slots_.size());
    }
    slots_.emplace_back().number.assign(number);
  }
}

bool LogTable::holdsNothing() const {
  return std::all_of(slots_.begin(), slots_.end(), [](const LogSlot& slot) {
    return slot.contacts == 0 && slot.unconfirmed == 0 && slot.bandsWorked == 0 &&
           slot.record.empty();
  });
}

void LogTable::clearSlots() {
  for (LogSlot& slot : slots_) {
    Text number = std::move(slot.number);
    slot = LogSlot{};
    slot.number = std::move(number);
  }
  counted_ = 0;
}

const LogSlot* LogTable::slotFor(std::string_view number) const {
  if (const std::optional<std::size_t> index = threeDigits(number)) {
    const std::int16_t slot = byNumber_[*index];
    return slot < 0 ? nullptr : &slots_[static_cast<std::size_t>(slot)];
  }
  if (number.size() > numberLength) return nullptr;
  const auto found = std::find_if(slots_.begin(), slots_.end(),
                                  [&](const LogSlot& slot) { return slot.number == number; });
  return found == slots_.end() ? nullptr : &*found;
}

LogSlot* LogTable::slotFor(std::string_view number) {
  return const_cast<LogSlot*>(static_cast<const LogTable&>(*this).slotFor(number));
}

void LogTable::count(LogSlot& slot, const Contact& contact, int band, bool confirmed) {
  ++counted_;
  const bool firstOne = slot.contacts++ == 0;
  const std::uint64_t bandBit = band < 0 ? 0 : std::uint64_t{1} << band;
  slot.bandsWorked |= bandBit;
  if (firstOne || earlier(contact, slot.first)) slot.first = contact;
  const bool latest = firstOne || !earlier(contact, slot.last());
  if (!latest && slot.lastIsLastRead) slot.lastApart = slot.lastRead;
  slot.lastIsLastRead = latest;
  if (confirmed) {
    slot.bandsConfirmed |= bandBit;
    if (!slot.confirmed || earlier(contact, slot.confirming)) slot.confirming = contact;
    slot.confirmed = true;
    slot.toChase.clear();
    slot.toChase.shrink_to_fit();
    slot.unconfirmed = 0;
  }
  slot.lastRead = contact;
}

void LogTable::chase(LogSlot& slot, const Contact& contact, int band) {
  slot.bandsWorked |= band < 0 ? 0 : std::uint64_t{1} << band;
  if (slot.confirmed) return;
  ++slot.unconfirmed;
  if (slot.toChase.size() < chasedContacts) {
    slot.toChase.push_back(contact);
  } else if (earlier(slot.toChase[slot.chaseOldest], contact)) {
    slot.toChase[slot.chaseOldest] = contact;  // the earliest of them gives way
  } else {
    return;
  }
  const auto oldest =
      std::min_element(slot.toChase.begin(), slot.toChase.end(),
                       [](const Contact& a, const Contact& b) { return earlier(a, b); });
  slot.chaseOldest = static_cast<std::size_t>(oldest - slot.toChase.begin());
}

void LogTable::place(LogSlot& slot, std::string_view record) {
  slot.record.assign(record.substr(0, keptRecordLength));
}

}  // namespace kunnat::loading
