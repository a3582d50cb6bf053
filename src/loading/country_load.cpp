// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/country_load.hpp"

#include "loading/data_file_items.hpp"
#include "loading/districts.hpp"
#include "loading/municipality_load.hpp"
#include "runtime/failure.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::loading {

namespace {

std::string cannotBeRead(std::string_view name, const runtime::Failure& failure) {
  return std::string(name) + ": " + runtime::translatedErrorMessage(failure.number());
}

}  // namespace

// Works in two passes: first the municipality files build the districts and their log tables, then
// each log is read once into all those tables. A fault ends the load early, and what was loaded up
// to then is returned with it.
CountryLoad loadCountry(runtime::DataFiles& files, const std::vector<std::string>& logPaths,
                        const LogRules& rules, std::optional<char> onlyDistrict) {
  CountryLoad load;
  // Reserved whole, so that the tables stay where the log read is pointed at them.
  load.districts.reserve(districtCount);
  // Starts with null for every district; a place that stays null tells readLog that its district
  // is not read for.
  DistrictTables tables{};
  for (std::size_t index = 0; index < districtCount; ++index) {
    const char digit = districtDigit(index);
    if (onlyDistrict && *onlyDistrict != digit) continue;
    const Text digitText(1, digit);
    District& district = load.districts.emplace_back();
    district.digit = digit;
    try {
      readMunicipalities(files, digitText, district.municipalities);
    } catch (const runtime::Failure& failure) {
      // Takes back the entry made before the read. The reference district is dead from here on, so
      // the handler works from digitText and digit.
      load.districts.pop_back();
      const Text name = municipalityFileName(digitText);
      const std::optional<std::string> nowhere = notFoundInDataFolders(files, name, failure);
      // Only a missing file in a load of the whole country is skipped. A file that fails in
      // another way, or the missing file of the one district asked for, is a fault.
      if (!nowhere || onlyDistrict) {
        load.fault = nowhere ? *nowhere : cannotBeRead(name, failure);
        return load;
      }
      // TRANSLATORS: the line that a municipality file is not found, and its district's digit.
      load.skipped.push_back(runtime::fill(runtime::tr("%1$s: district %2$s skipped"),
                                           {*nowhere, std::string_view(&digit, 1)}));
      continue;
    }
    district.log.setNumbers(district.municipalities, digitText);
    // The place is the digit's, not the entry's: with district 0 skipped, district 1 is
    // districts[0] but tables[1].
    tables[index] = &district.log;
  }
  // Reached with none when all ten files were missing, or when onlyDistrict is no digit and so
  // matched nothing.
  if (load.districts.empty()) {
    load.fault = runtime::tr("no municipality file found");
    return load;
  }
  for (const std::string& logPath : logPaths) {
    try {
      const LogRead read = readLog(files, logPath, rules, tables, load.passed);
      if (read.kind == LogKind::oldLog) load.oldLogs.push_back(logPath);
      for (std::string& line : logReadNotices(read, logPath)) {
        load.logNotices.push_back(std::move(line));
      }
    } catch (const runtime::Failure& failure) {
      // Logs before this one stay counted in the tables, so fault has to be looked at before the
      // tables are used.
      load.fault = cannotBeRead(logPath, failure);
      return load;
    }
  }
  return load;
}

}  // namespace kunnat::loading
