// SPDX-License-Identifier: GPL-3.0-or-later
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

// The loads keep a date only as the log gives it; what is not eight characters is no date.
bool isDated(ContactTime when) { return when.date.size() == 8; }

// A time of HHMM compares with one of HHMMSS as HHMM00.
int compareTimes(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const char x = i < a.size() ? a[i] : '0';
    const char y = i < b.size() ? b[i] : '0';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// A text of at most orderBytes bytes as a number that orders as the text does, filled up with
// "0"s as compareTimes fills a time. Dates and times compared so, not by memcmp or byte by byte,
// take a third of the time where every contact of a log is counted.
constexpr std::size_t orderBytes = 8;
inline std::uint64_t orderWord(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < orderBytes; ++i) {
    word = word << 8 | static_cast<std::uint8_t>(i < text.size() ? text[i] : '0');
  }
  return word;
}

// A date's eight bytes as orderWord makes them, with no byte to fill.
inline std::uint64_t dateWord(std::string_view date) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < orderBytes; ++i) {
    word = word << 8 | static_cast<std::uint8_t>(date[i]);
  }
  return word;
}

// Inline where the table counts: a ContactTime handed to a call goes through memory, and read
// back whole before its halves were stored it cost a tenth of the load of a log all counted.
inline bool earlierThan(ContactTime a, ContactTime b) {
  if (isDated(a) != isDated(b)) return !isDated(a);
  if (isDated(a)) {
    const std::uint64_t x = orderWord(a.date);
    const std::uint64_t y = orderWord(b.date);
    if (x != y) return x < y;
  } else if (const int date = a.date.compare(b.date); date != 0) {
    return date < 0;
  }
  if (a.time.size() <= orderBytes && b.time.size() <= orderBytes) {
    return orderWord(a.time) < orderWord(b.time);
  }
  return compareTimes(a.time, b.time) < 0;
}

ContactOrder orderOf(ContactTime when) {
  if (!isDated(when) || when.time.size() > orderBytes) return {};
  return {dateWord(when.date), orderWord(when.time), true};
}

// As earlierThan, a and b ordered by x and y.
inline bool earlierThan(ContactTime a, const ContactOrder& x, ContactTime b,
                        const ContactOrder& y) {
  if (x.numbered && y.numbered) return x.date != y.date ? x.date < y.date : x.time < y.time;
  return earlierThan(a, b);
}

// The last by date and time.
ContactTime lastTime(const LogSlot& slot) {
  if (!slot.lastIsLastRead) return timeOf(slot.lastApart);
  return slot.lastReadUnwritten ? slot.unwritten[slot.lastUnwritten].when() : timeOf(slot.lastRead);
}

// What a contact counted changes in its slot, but its last read: when is the contact's time, and
// keep(out) writes the contact into out.
template <class Keep>
void countIn(LogSlot& slot, ContactTime when, int band, bool confirmed, const Keep& keep) {
  const bool firstOne = slot.contacts++ == 0;
  const std::uint64_t bandBit = band < 0 ? 0 : std::uint64_t{1} << band;
  slot.bandsWorked |= bandBit;
  const ContactOrder order = orderOf(when);
  if (firstOne || earlierThan(when, order, timeOf(slot.first), slot.firstOrder)) {
    keep(slot.first);
    slot.firstOrder = order;
  }
  const bool latest = firstOne || !earlierThan(when, order, lastTime(slot), slot.lastOrder);
  if (latest) {
    slot.lastOrder = order;
  } else if (slot.lastIsLastRead) {
    if (slot.lastReadUnwritten) {
      slot.unwritten[slot.lastUnwritten].writeTo(slot.lastApart);
    } else {
      slot.lastApart = slot.lastRead;
    }
  }
  slot.lastIsLastRead = latest;
  if (confirmed) {
    slot.bandsConfirmed |= bandBit;
    if (!slot.confirmed ||
        earlierThan(when, order, timeOf(slot.confirming), slot.confirmingOrder)) {
      keep(slot.confirming);
      slot.confirmingOrder = order;
    }
    slot.confirmed = true;
    slot.toChase.clear();
    slot.toChase.shrink_to_fit();
    slot.unconfirmed = 0;
  }
}

}  // namespace

bool earlier(ContactTime a, ContactTime b) { return earlierThan(a, b); }

std::vector<const Contact*> chaseOrder(const LogSlot& slot) {
  std::vector<const Contact*> order;
  for (const Contact& contact : slot.toChase) order.push_back(&contact);
  std::stable_sort(order.begin(), order.end(),
                   [](const Contact* a, const Contact* b) { return earlier(*a, *b); });
  return order;
}

std::string_view recordNumber(std::string_view record) {
  const auto start = static_cast<std::size_t>(logRecord::number.start - 1);
  // The field starts at offset 35: a 35-character record gives an empty number, a 37-character one
  // two characters.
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
  unwritten_ = false;
  for (auto entry = municipalities.begin(); entry != end; ++entry) {
    const std::string_view number = entryNumber(*entry);
    if (!ofDistrict(*entry) || slotFor(number)) continue;
    if (const int index = threeDigits(number); index >= 0) {
      byNumber_[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(slots_.size());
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
  unwritten_ = false;
}

LogSlot* LogTable::slotNamed(std::string_view number) {
  if (number.size() > numberLength) return nullptr;
  const auto found = std::find_if(slots_.begin(), slots_.end(),
                                  [&](const LogSlot& slot) { return slot.number == number; });
  return found == slots_.end() ? nullptr : &*found;
}

void LogTable::count(LogSlot& slot, const Contact& contact, int band, bool confirmed) {
  ++counted_;
  countIn(slot, timeOf(contact), band, confirmed, [&](Contact& out) { out = contact; });
  slot.lastRead = contact;
  slot.lastReadUnwritten = false;
}

void LogTable::count(LogSlot& slot, const UnwrittenContact& contact, bool confirmed) {
  ++counted_;
  countIn(slot, contact.when(), contact.bandIndex, confirmed,
          [&](Contact& out) { contact.writeTo(out); });
  UnwrittenContact& next = nextUnwritten(slot);
  if (&contact != &next) next = contact;
  slot.lastUnwritten ^= 1U;
  slot.lastReadUnwritten = true;
  unwritten_ = true;
}

void LogTable::writeUnwritten() {
  if (!unwritten_) return;
  for (LogSlot& slot : slots_) {
    if (!slot.lastReadUnwritten) continue;
    slot.unwritten[slot.lastUnwritten].writeTo(slot.lastRead);
    slot.lastReadUnwritten = false;
  }
  unwritten_ = false;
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
