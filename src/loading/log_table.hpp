// SPDX-License-Identifier: GPL-3.0-or-later
// The log table: for each municipality number of a district, what the contacts of the log that
// match it and count add up to: how many, the first, the last and the confirming one, the bands,
// the latest to chase a card for; and the last matching record as the screens show it. Its slots
// are set from the municipality table before the log is read, one for each number of the district,
// and never grow, so a log of any size costs the same kilobyte or so a municipality; a record whose
// number has no slot could never match and is dropped as it is read.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "loading/municipality_table.hpp"
#include "runtime/text/control_bytes.hpp"

namespace kunnat::loading {

// The screens read a record only up to its number field; a kept record is cut to a screen line.
constexpr int keptRecordLength = 80;
static_assert(keptRecordLength >= logRecord::number.start + logRecord::number.length - 1);

// The match rule: a record matches an entry when the record's number field equals the entry's
// number, as texts (a shorter piece compares by what it has). The number's first character is
// the call district digit.
std::string_view recordNumber(std::string_view record);
std::string_view entryNumber(std::string_view entry);

// A contact's field is kept to this many characters: more than any call, band or mode has, and
// few enough that the contacts of every slot stay small whatever a field holds.
constexpr std::size_t contactFieldLength = 24;

// A field of a contact, its first contactFieldLength characters, held in place: a contact is
// copied as one block, and the table copies one for each record it counts.
class ContactField {
 public:
  ContactField() = default;
  // Implicit both ways: a field stands where its text does, and the text where the field does.
  ContactField(std::string_view text) { *this = text; }
  ContactField& operator=(std::string_view text) {
    size_ = static_cast<std::uint8_t>(std::min(text.size(), contactFieldLength));
    std::copy_n(text.data(), size_, bytes_.data());
    return *this;
  }
  // As the assignment, while the bytes are printable ASCII, the same in every code page here: false
  // at the first that is not, which leaves the field to be written again. One pass, no call: the
  // ADIF load writes nine fields of each contact it keeps whole.
  bool assignPrintableAscii(std::string_view text) {
    const std::size_t size = std::min(text.size(), contactFieldLength);
    for (std::size_t i = 0; i < size; ++i) {
      if (!runtime::controlByte::isPrintableAscii(static_cast<std::uint8_t>(text[i]))) return false;
      bytes_[i] = text[i];
    }
    size_ = static_cast<std::uint8_t>(size);
    return true;
  }
  operator std::string_view() const { return view(); }
  std::string_view view() const { return {bytes_.data(), size_}; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

  friend bool operator==(const ContactField& a, const ContactField& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const ContactField& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, contactFieldLength> bytes_{};
  std::uint8_t size_ = 0;
};

// One contact as the reports show it, whole, in code page 437.
struct Contact {
  ContactField date;  // YYYYMMDD; what the log gave where it is no date
  ContactField time;  // HHMM or HHMMSS
  ContactField call, band, mode, submode, freq, rstSent, rstRcvd;  // band: its ADIF name, or empty
  std::uint8_t confirmedBy = 0;                                    // runtime::ConfirmedWays bits

  bool operator==(const Contact&) const = default;
};

// A contact's date and time as its fields hold them: all that orders contacts.
struct ContactTime {
  std::string_view date, time;
};
inline ContactTime timeOf(const Contact& contact) { return {contact.date, contact.time}; }

// Whether a comes before b by date and time; a contact without a date before every dated one.
bool earlier(ContactTime a, ContactTime b);
inline bool earlier(const Contact& a, const Contact& b) { return earlier(timeOf(a), timeOf(b)); }

// A contact not yet written as a Contact: views of its fields as the log has them, good only as
// long as the log's data they view, and what writes them. Its date and time are already as the
// Contact would hold them. Most contacts of a long log are never the first, the last or the
// confirming one of their slot, so most are never written.
struct UnwrittenContact {
  std::string_view date, time, call, band, mode, submode, freq, rstSent, rstRcvd;
  int bandIndex = -1;  // in runtime::bands(), or -1 for none
  std::uint8_t confirmedBy = 0;
  void (*write)(Contact& out, const UnwrittenContact& contact) = nullptr;

  ContactTime when() const { return {date, time}; }
  void writeTo(Contact& out) const { write(out, *this); }
};

// The unconfirmed contacts a slot keeps for asking a card, the latest ones.
constexpr std::size_t chasedContacts = 8;

// What orders a contact as two numbers, where it can: dated, its time at most eight characters.
// The table keeps it beside the contacts it orders by, as it compares every contact it counts.
struct ContactOrder {
  std::uint64_t date = 0, time = 0;
  bool numbered = false;
};

// What the table looks at for every contact it counts comes first, apart from the contacts,
// which it writes seldom: the slots of a district outgrow the first-level cache.
struct LogSlot {
  int contacts = 0;  // the matching contacts that count
  // Some matching record that counts is confirmed (QSL, LoTW or eQSL, or those the setting names).
  bool confirmed = false;
  bool lastIsLastRead = true;  // see last()
  bool lastReadUnwritten = false;
  std::uint8_t lastUnwritten = 0;
  std::uint64_t bandsWorked = 0;  // bit i: band i of runtime::bands()
  std::uint64_t bandsConfirmed = 0;
  ContactOrder firstOrder, lastOrder, confirmingOrder;  // of first, last() and confirming
  // While lastReadUnwritten, the last read is unwritten[lastUnwritten] instead, and lastRead is
  // stale until LogTable::writeUnwritten: the views are good only until the load's piece of the
  // log ends. The other is where the next contact is put (LogTable::nextUnwritten).
  std::array<UnwrittenContact, 2> unwritten;

  Text number;  // the entries' first three characters
  // The last matching record that counts as the screens show it, at most keptRecordLength
  // characters; empty: none.
  Text record;
  Contact first, confirming;  // by date and time; confirming: the first confirmed
  Contact lastRead;           // the last in reading order, of which record is made
  // The last by date and time: lastRead itself as long as no contact read came before an earlier
  // one (a log in date order), so that such a log copies no contact twice; else lastApart.
  const Contact& last() const { return lastIsLastRead ? lastRead : lastApart; }
  Contact lastApart;
  // Where only confirmed contacts count and the slot is not confirmed, its latest unconfirmed
  // contacts (at most chasedContacts, in no order: chaseOrder orders them) and how many there
  // were: what to ask a card for.
  std::vector<Contact> toChase;
  std::size_t chaseOldest = 0;  // the earliest of toChase
  int unconfirmed = 0;
};

// The latest contacts to chase, oldest first.
std::vector<const Contact*> chaseOrder(const LogSlot& slot);

// The index of a number of three digits, -1 for another. No std::optional: the load asks it of
// every record it counts, and one given back through memory cost as much as the look itself.
inline int threeDigits(std::string_view number) {
  static_assert(logRecord::number.length == 3);
  if (number.size() != 3 || !runtime::allDigits(number)) return -1;
  return (number[0] - '0') * 100 + (number[1] - '0') * 10 + (number[2] - '0');
}

class LogTable {
 public:
  LogTable();

  // Empties the table and gives it one slot for each distinct number among the entries, up to the
  // terminator, that begin with the district digit: only a record of the district can match.
  void setNumbers(const MunicipalityTable& municipalities, std::string_view districtDigit);

  // The slot of a municipality number (an entry's or a record's), or nullptr when it has none.
  // Inline for three digits: the ADIF load asks it of every record of the district.
  LogSlot* slotFor(std::string_view number) {
    const int index = threeDigits(number);
    if (index < 0) return slotNamed(number);
    const std::int16_t slot = byNumber_[static_cast<std::size_t>(index)];
    return slot < 0 ? nullptr : &slots_[static_cast<std::size_t>(slot)];
  }
  const LogSlot* slotFor(std::string_view number) const {
    return const_cast<LogTable&>(*this).slotFor(number);
  }

  // Adds a matching contact that counts to the slot; band is its index in runtime::bands(), or
  // -1 for none. The screens' record comes apart, with place() (an ADIF log's at its end).
  void count(LogSlot& slot, const Contact& contact, int band, bool confirmed);
  // As count, the contact written only where the slot keeps it; the last read is left unwritten
  // until writeUnwritten, which must come while the views are good. A contact put at
  // nextUnwritten(slot) is counted where it is: a contact copied for each record cost a tenth of
  // what the table does.
  void count(LogSlot& slot, const UnwrittenContact& contact, bool confirmed);
  static UnwrittenContact& nextUnwritten(LogSlot& slot) {
    return slot.unwritten[slot.lastUnwritten ^ 1U];
  }
  // Every slot's last read that is unwritten, written into its lastRead.
  void writeUnwritten();
  // Notes a matching contact that is not confirmed where only confirmed contacts count: it is not
  // counted, but its band is worked and it is one to chase.
  static void chase(LogSlot& slot, const Contact& contact, int band);
  static void place(LogSlot& slot, std::string_view record);

  // Whether no slot has had anything counted, chased or placed since setNumbers.
  bool holdsNothing() const;
  // Every slot back to what setNumbers made of it.
  void clearSlots();

  // The contacts counted since setNumbers.
  int counted() const { return counted_; }
  int size() const { return static_cast<int>(slots_.size()); }
  // Slots 0 to size() - 1, in the order of their numbers' first entries.
  LogSlot& operator[](int index) { return slots_[static_cast<std::size_t>(index)]; }
  const LogSlot& operator[](int index) const { return slots_[static_cast<std::size_t>(index)]; }

 private:
  // Exactly as many as setNumbers found: a slot is over a kilobyte, and a district has far fewer
  // numbers than the municipality table has room for.
  std::vector<LogSlot> slots_;
  // The slot of each three-digit number, -1 for none; a number of another shape ("6", "6A0") is
  // looked for among the slots.
  std::array<std::int16_t, 1000> byNumber_{};
  // The slot of a number of another shape, as slotFor.
  LogSlot* slotNamed(std::string_view number);
  // Some slot's last read is unwritten.
  bool unwritten_ = false;
  int counted_ = 0;
};

}  // namespace kunnat::loading
