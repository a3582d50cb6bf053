// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings (or the report's options over them) say about reading a log: where an ADIF
// record's municipality number is, which contacts count. Built once at the start and handed to
// every load as it is.
#pragma once

#include <string>

#include "runtime/confirmed_ways.hpp"
#include "runtime/contacts/contact_filter.hpp"

namespace kunnat::runtime {

struct LogRules {
  // The ADIF field of the municipality number; empty for the default fields (STATE, else NOTES
  // or COMMENT), which count only for a contact with Finland or Åland.
  std::string numberField;
  // The named field counts for every record, not only for a contact with Finland or Åland.
  bool numberFieldOfEveryRecord = false;
  ConfirmedWays confirmedWays;
  ContactFilter filter;
  // The setting or option each of these came from ("KUNNAT_CONFIRMED", "--station"), for the line
  // that tells that an old log cannot meet it.
  std::string confirmedFrom, stationFrom;

  bool operator==(const LogRules&) const = default;
};

}  // namespace kunnat::runtime
