// SPDX-License-Identifier: GPL-3.0-or-later
// Which contacts a report counts: by band, mode, period and own station, the same for the
// full-screen program (KUNNAT_BAND ...) and the report (--band ...). Each list is read from its
// text here, so that a setting and an option refuse the same values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/contacts/modes.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::runtime {

// A mode filter's item: a group, a mode of the table (with all its submodes), or one submode.
struct ModeChoice {
  enum class Kind : std::uint8_t { group, mode, submode } kind = Kind::mode;
  ModeGroup group = ModeGroup::cw;
  std::string name;  // the mode as the table writes it, or the submode in capitals

  bool operator==(const ModeChoice&) const = default;
};

// What a filter reads of a contact.
struct ContactFacts {
  std::optional<std::size_t> band;  // its index in bands()
  std::string_view mode, submode;
  std::string_view date;     // YYYYMMDD, or anything else where the log gives none
  std::string_view station;  // the own station's call; empty where the log does not say
};

struct ContactFilter {
  std::uint64_t bands = 0;            // bit i: band i of bands(); none set: every band
  std::vector<ModeChoice> modes;      // none: every mode
  std::string since, until;           // YYYYMMDD, both days counted; empty: open
  std::vector<std::string> stations;  // in capitals; none: every station

  // Whether the filter leaves any contact out at all.
  bool narrows() const {
    return bands != 0 || !modes.empty() || !since.empty() || !until.empty() || !stations.empty();
  }
  // Whether the filter needs the own station, which only an ADIF log records.
  bool needsStation() const { return !stations.empty(); }
  bool passes(const ContactFacts& contact) const;

  bool operator==(const ContactFilter&) const = default;
};

// Each reads a comma-separated list (blanks around an item allowed; any letter case) or one value,
// and gives std::nullopt for a text it does not take; the matching ...Allowed text says what it
// takes (an English msgid, for tr()).
std::optional<std::uint64_t> bandsFrom(std::string_view text);
std::optional<std::vector<ModeChoice>> modesFrom(std::string_view text);
// A day as YYYY-MM-DD (or YYYYMMDD), into YYYYMMDD.
std::optional<std::string> dayFrom(std::string_view text);
std::optional<std::vector<std::string>> stationsFrom(std::string_view text);

inline constexpr const char* bandsAllowed =
    N_("a comma-separated list of ADIF band names (80m, 2m)");
inline constexpr const char* modesAllowed =
    N_("a comma-separated list of ADIF modes or submodes (CW, SSB, FT8), or cw, phone, digital");
inline constexpr const char* dayAllowed = N_("a day as YYYY-MM-DD");
inline constexpr const char* stationsAllowed = N_("a comma-separated list of call signs");

}  // namespace kunnat::runtime
