// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/rules_in_words.hpp"

#include <string_view>
#include <utility>

#include "runtime/contacts/bands.hpp"
#include "runtime/contacts/modes.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::reports {

namespace {

using runtime::fill;
using runtime::tr;

// Puts the rules in force into translated lines, in a fixed order: confirmations, bands, modes,
// period, own stations. Each block tests whether its rule is set, gathers the names with append
// and fills them into one message; with no rule set the result is empty.
void append(std::string& list, std::string_view item) {
  if (!list.empty()) list += ", ";
  list += item;
}

// YYYYMMDD as YYYY-MM-DD.
std::string day(const std::string& compact) {
  // Only the length is tested, so eight characters of any kind get the dashes.
  if (compact.size() != 8) return compact;
  return compact.substr(0, 4) + "-" + compact.substr(4, 2) + "-" + compact.substr(6, 2);
}

}  // namespace

std::vector<std::string> rulesInWords(const runtime::LogRules& rules) {
  std::vector<std::string> lines;
  if (rules.confirmedWays.restricts()) {
    std::string ways;
    for (const auto& [way, name] : {std::pair{runtime::ConfirmedWays::qsl, "QSL"},
                                    std::pair{runtime::ConfirmedWays::lotw, "LoTW"},
                                    std::pair{runtime::ConfirmedWays::eqsl, "eQSL"}}) {
      // The order is that of the pairs above, so ways 6 gives "LoTW, eQSL".
      if ((rules.confirmedWays.ways & way) != 0) append(ways, name);
    }
    lines.push_back(fill(tr("Only confirmed contacts count: %s"), {ways}));
  }
  const runtime::ContactFilter& filter = rules.filter;
  if (filter.bands != 0) {
    std::string names;
    for (std::size_t i = 0; i < runtime::bands().size(); ++i) {
      // Bit i stands for the band at index i of bands(): 80 has bits 4 and 6 set and gives "80m,
      // 40m". Reordering that table changes what a stored mask means.
      if ((filter.bands >> i & 1) != 0) append(names, runtime::bands()[i].name);
    }
    lines.push_back(fill(tr("Bands: %s"), {names}));
  }
  if (!filter.modes.empty()) {
    std::string names;
    for (const runtime::ModeChoice& mode : filter.modes) {
      // A choice is either a whole group, named by modeGroupName, or a single mode with its own
      // name.
      append(names, mode.kind == runtime::ModeChoice::Kind::group
                        ? runtime::modeGroupName(mode.group)
                        : std::string_view(mode.name));
    }
    lines.push_back(fill(tr("Modes: %s"), {names}));
  }
  // Both ends are tested first; otherwise a closed period would match the next branch and lose its
  // end date.
  if (!filter.since.empty() && !filter.until.empty()) {
    // The numbered places let a translation put the two dates in another order.
    lines.push_back(fill(tr("From %1$s to %2$s"), {day(filter.since), day(filter.until)}));
  } else if (!filter.since.empty()) {
    lines.push_back(fill(tr("From %s on"), {day(filter.since)}));
  } else if (!filter.until.empty()) {
    lines.push_back(fill(tr("Up to %s"), {day(filter.until)}));
  }
  if (!filter.stations.empty()) {
    std::string calls;
    for (const std::string& call : filter.stations) append(calls, call);
    lines.push_back(fill(tr("Own station: %s"), {calls}));
  }
  return lines;
}

}  // namespace kunnat::reports
