// SPDX-License-Identifier: GPL-3.0-or-later
// The log read for an ADIF log: the whole file, each contact of a district read for counted in its
// number's slot. readLog() picks it by the file's content.
#pragma once

#include <string_view>

#include "loading/log_reading.hpp"

namespace kunnat::loading {

// True when the file at path opens and its content is ADIF; false for anything else, a file that
// cannot be opened included (the old log's read then finds that out).
bool isAdifLogFile(runtime::DataFiles& files, std::string_view path);

// Reads the ADIF log from bytes into the tables, in file order, adding what it passes over to
// passed. True when the last record has no "<EOR>" (it is not counted).
bool readAdifLog(runtime::ByteSource& bytes, const LogRules& rules, const DistrictTables& tables,
                 PassedOver& passed);

}  // namespace kunnat::loading
