// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/contacts/contact_filter.hpp"

#include <algorithm>

#include "runtime/contacts/bands.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::runtime {

namespace {

// Calls each item of a comma-separated list, blanks around it dropped; false as soon as one is
// refused (an empty item among them).
template <typename Take>
bool eachItem(std::string_view text, Take take) {
  // For "80m, 2m" the first turn takes "80m" and cuts four characters, and the second finds no
  // comma and takes "2m" as the last item. An empty text, or a comma at the end, leaves an empty
  // item, so the whole list is refused.
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = trimBlanks(text.substr(0, comma));
    if (item.empty() || !take(item)) return false;
    // This test has to come before the cut: npos + 1 wraps round to 0, so nothing would be removed
    // and the same item would come up forever.
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// mode is the contact's mode of the table (its MODE's, else its SUBMODE's), looked up once.
bool modeMatches(const ModeChoice& choice, const ContactFacts& contact,
                 std::optional<std::string_view> mode) {
  switch (choice.kind) {
    case ModeChoice::Kind::group:
      return mode && modeGroupOfMode(*mode) == choice.group;
    case ModeChoice::Kind::mode:
      // Both sides are spelled as the table spells them, so an exact comparison is enough; a
      // contact without a known mode equals no name.
      return mode == choice.name;
    case ModeChoice::Kind::submode:
      break;
  }
  // The raw fields are compared here because the looked-up mode has lost the submode: "USB" has
  // already become "SSB". The mode field is read too, since a log may carry the submode there.
  return equalsIgnoringCase(trimBlanks(contact.submode), choice.name) ||
         equalsIgnoringCase(trimBlanks(contact.mode), choice.name);
}

// The month must be 1 to 12, since it picks the element of the array.
int daysIn(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// Every criterion that is set must hold, while within one list a single match is enough.
bool ContactFilter::passes(const ContactFacts& contact) const {
  // A contact without a band fails as soon as any band is chosen. With bands = 8 only band 3
  // passes, as 8 >> 3 & 1 is 1.
  if (bands != 0 && !(contact.band && (bands >> *contact.band & 1u))) return false;
  if (!modes.empty()) {
    std::optional<std::string_view> mode = adifModeOf(contact.mode);
    if (!mode) mode = adifModeOf(contact.submode);
    if (std::none_of(modes.begin(), modes.end(), [&](const ModeChoice& choice) {
          return modeMatches(choice, contact, mode);
        })) {
      return false;
    }
  }
  const bool dated = contact.date.size() == 8 && allDigits(contact.date);
  // Comparing dates as text follows the calendar only when both are eight digits, so an undated
  // contact is refused before the comparisons; with neither bound set it passes.
  if ((!since.empty() || !until.empty()) && !dated) return false;
  if (!since.empty() && contact.date < since) return false;
  if (!until.empty() && contact.date > until) return false;
  if (!stations.empty()) {
    const std::string_view station = trimBlanks(contact.station);
    return std::any_of(stations.begin(), stations.end(),
                       [&](const std::string& call) { return equalsIgnoringCase(station, call); });
  }
  return true;
}

std::optional<std::uint64_t> bandsFrom(std::string_view text) {
  std::uint64_t bits = 0;
  const bool taken = eachItem(text, [&](std::string_view item) {
    const std::optional<std::size_t> band = bandNamed(item);
    if (band) bits |= std::uint64_t{1} << *band;
    return band.has_value();
  });
  // A list that was taken has set at least one bit, so the result is not mistaken for 0, which
  // stands for every band.
  return taken ? std::optional(bits) : std::nullopt;
}

std::optional<std::vector<ModeChoice>> modesFrom(std::string_view text) {
  std::vector<ModeChoice> choices;
  const bool taken = eachItem(text, [&](std::string_view item) {
    // The group words are tried before the table, so "cw" in any letter case becomes the group and
    // not the mode CW.
    for (const ModeGroup group : {ModeGroup::cw, ModeGroup::phone, ModeGroup::digital}) {
      if (equalsIgnoringCase(item, modeGroupName(group))) {
        choices.push_back({ModeChoice::Kind::group, group, {}});
        return true;
      }
    }
    const std::optional<std::string_view> mode = adifModeOf(item);
    if (!mode) return false;
    // The lookup answers with the mode even for a submode, so an item that differs from the answer
    // is a submode: "usb" gives "SSB" and is kept as submode "USB", while "ssb" is kept as mode
    // "SSB".
    const bool isMode = equalsIgnoringCase(item, *mode);
    choices.push_back({isMode ? ModeChoice::Kind::mode : ModeChoice::Kind::submode,
                       {},
                       isMode ? std::string(*mode) : asciiUpper(item)});
    return true;
  });
  return taken ? std::optional(std::move(choices)) : std::nullopt;
}

std::optional<std::string> dayFrom(std::string_view text) {
  text = trimBlanks(text);
  std::string digits;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
             std::string(text.substr(8, 2));
  } else {
    digits = text;
  }
  // This check must precede std::stoi, which throws on text that does not begin with a number.
  if (digits.size() != 8 || !allDigits(digits)) return std::nullopt;
  const int year = std::stoi(digits.substr(0, 4));
  const int month = std::stoi(digits.substr(4, 2));
  const int day = std::stoi(digits.substr(6, 2));
  // The month is checked first, so daysIn is not reached with a bad one. "2023-02-29" is refused
  // here, as that February has 28 days.
  if (month < 1 || month > 12 || day < 1 || day > daysIn(year, month)) return std::nullopt;
  return digits;
}

std::optional<std::vector<std::string>> stationsFrom(std::string_view text) {
  std::vector<std::string> calls;
  const bool taken = eachItem(text, [&](std::string_view item) {
    const bool callLike = std::all_of(item.begin(), item.end(), [](char c) {
      return (c >= '0' && c <= '9') || (asciiUpper(c) >= 'A' && asciiUpper(c) <= 'Z') || c == '/';
    });
    if (callLike) calls.push_back(asciiUpper(item));
    return callLike;
  });
  return taken ? std::optional(std::move(calls)) : std::nullopt;
}

}  // namespace kunnat::runtime
