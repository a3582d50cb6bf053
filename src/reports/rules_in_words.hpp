// SPDX-License-Identifier: GPL-3.0-or-later
// The rules a load counted contacts by, as lines a person reads under a map's title: which
// confirmations count, the bands, the modes, the period and the own stations. Only the rules in
// force have a line. The words come through gettext, in the locale's encoding.
#pragma once

#include <string>
#include <vector>

#include "runtime/contacts/log_rules.hpp"

namespace kunnat::reports {

std::vector<std::string> rulesInWords(const runtime::LogRules& rules);

}  // namespace kunnat::reports
