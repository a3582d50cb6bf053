// SPDX-License-Identifier: GPL-3.0-or-later
// The table of settings: one row a setting, its name and what its value sets. A new setting is one
// more row (and its field in Settings); the readers below check the common kinds of value.
#include "platform/settings.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printers/pdf_file_printer.hpp"
#include "runtime/text/control_bytes.hpp"
#include "runtime/text/messages.hpp"
#include "runtime/text/text.hpp"

namespace kunnat::platform {
namespace {

using runtime::fill;
using runtime::N_;
using runtime::tr;

// Why a value is not taken: the line's msgid, in which %1$s is the setting's name and %2$s the
// value, and what the rest of its directives stand for.
struct Refused {
  const char* line;
  std::string third = {}, fourth = {};
};

struct SettingRow {
  std::string name;
  // Sets what the value (never empty) configures; throws Refused for a value it does not take.
  std::function<void(std::string_view value, Settings& settings)> take;
};

// One of the words, in any letter case, as what it stands for.
template <typename T>
T keyword(std::string_view value, std::initializer_list<std::pair<std::string_view, T>> words) {
  for (const auto& [word, meaning] : words) {
    if (runtime::equalsIgnoringCase(value, word)) return meaning;
  }
  std::string allowed;
  for (const auto& [word, meaning] : words)
    allowed += (allowed.empty() ? "" : ", ") + std::string(word);
  throw Refused{N_("%1$s: '%2$s' is not one of %3$s"), allowed};
}

// Digits only: no sign, no fraction, no unit.
// line's %3$s and %4$s are the lowest and the highest.
int wholeNumber(std::string_view value, int lowest, int highest, const char* line) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc{} || end != value.data() + value.size() || number < lowest ||
      number > highest) {
    throw Refused{line, std::to_string(lowest), std::to_string(highest)};
  }
  return number;
}

// What ADIF allows a field name: printable ASCII but for the characters that delimit a tag or an
// enumeration, and no blank at either end; EOH and EOR are the tags that end a header and a record.
// NAME:all makes the field count for every record, not only for a contact with Finland or Åland.
void takeAdifField(std::string_view value, runtime::LogRules& rules) {
  constexpr std::string_view everyRecord = ":all";
  rules.numberFieldOfEveryRecord =
      value.size() > everyRecord.size() &&
      runtime::equalsIgnoringCase(value.substr(value.size() - everyRecord.size()), everyRecord);
  if (rules.numberFieldOfEveryRecord) value.remove_suffix(everyRecord.size());
  const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
    return runtime::controlByte::isPrintableAscii(static_cast<std::uint8_t>(c)) &&
           std::string_view(",:<>{}").find(c) == std::string_view::npos;
  });
  const bool endTag =
      runtime::equalsIgnoringCase(value, "EOH") || runtime::equalsIgnoringCase(value, "EOR");
  if (!printable || value.front() == ' ' || value.back() == ' ' || endTag) {
    throw Refused{
        N_("%1$s: '%2$s' is not an ADIF field name (printable ASCII without , : < > { }, no "
           "blank at either end, not EOH or EOR)")};
  }
  rules.numberField = value;
}

// A value of a contact filter, read by from; what it takes is allowed.
template <typename T>
T filterValue(std::string_view value, std::optional<T> (*from)(std::string_view),
              const char* allowed) {
  std::optional<T> taken = from(value);
  if (!taken) throw Refused{N_("%1$s: '%2$s' is not %3$s"), tr(allowed)};
  return std::move(*taken);
}

std::string existingFolder(std::string_view value) {
  std::string folder(value);
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    throw Refused{N_("%1$s: '%2$s' is not a folder")};
  }
  return folder;
}

constexpr std::string_view settingPrefix = "KUNNAT_";
constexpr std::string_view drivePrefix = "KUNNAT_DRIVE_";

std::vector<SettingRow> settingRows() {
  std::vector<SettingRow> rows = {
      {"KUNNAT_PRINTER",
       [](std::string_view value, Settings& settings) {
         if (!choosePrinter(value, settings.printer))
           throw Refused{N_("%1$s: '%2$s' names no file after %3$s"), std::string(pdfFilePrefix)};
       }},
      {"KUNNAT_PRINTER_FORMAT",
       [](std::string_view value, Settings& settings) {
         settings.printer.format =
             keyword<QueueFormat>(value, {{"raw", QueueFormat::raw}, {"pdf", QueueFormat::pdf}});
       }},
      {"KUNNAT_PAPER",
       [](std::string_view value, Settings& settings) {
         settings.printer.paper =
             keyword<Paper>(value, {{"a4", Paper::a4}, {"letter", Paper::letter}});
       }},
      {"KUNNAT_PRINTER_TIMEOUT",
       [](std::string_view value, Settings& settings) {
         settings.printer.timeout = std::chrono::seconds(
             wholeNumber(value, leastPrinterTimeoutSeconds, mostPrinterTimeoutSeconds,
                         N_("%1$s: '%2$s' is not a whole number of seconds from %3$s to %4$s")));
       }},
      {"KUNNAT_ADIF_FIELD",
       [](std::string_view value, Settings& settings) { takeAdifField(value, settings.logRules); }},
      {"KUNNAT_CONFIRMED",
       [](std::string_view value, Settings& settings) {
         const std::optional<runtime::ConfirmedWays> ways = runtime::confirmedWaysFrom(value);
         if (!ways)
           throw Refused{N_("%1$s: '%2$s' is not %3$s"), tr(runtime::confirmedWaysAllowed)};
         settings.logRules.confirmedWays = *ways;
         settings.logRules.confirmedFrom = "KUNNAT_CONFIRMED";
       }},
      {"KUNNAT_BAND",
       [](std::string_view value, Settings& settings) {
         settings.logRules.filter.bands =
             filterValue(value, runtime::bandsFrom, runtime::bandsAllowed);
       }},
      {"KUNNAT_MODE",
       [](std::string_view value, Settings& settings) {
         settings.logRules.filter.modes =
             filterValue(value, runtime::modesFrom, runtime::modesAllowed);
       }},
      {"KUNNAT_SINCE",
       [](std::string_view value, Settings& settings) {
         settings.logRules.filter.since = filterValue(value, runtime::dayFrom, runtime::dayAllowed);
       }},
      {"KUNNAT_UNTIL",
       [](std::string_view value, Settings& settings) {
         const runtime::ContactFilter& filter = settings.logRules.filter;
         std::string until = filterValue(value, runtime::dayFrom, runtime::dayAllowed);
         if (!filter.since.empty() && until < filter.since) {
           throw Refused{N_("%1$s: '%2$s' is before KUNNAT_SINCE")};
         }
         settings.logRules.filter.until = std::move(until);
       }},
      {"KUNNAT_STATION",
       [](std::string_view value, Settings& settings) {
         settings.logRules.filter.stations =
             filterValue(value, runtime::stationsFrom, runtime::stationsAllowed);
         settings.logRules.stationFrom = "KUNNAT_STATION";
       }},
  };
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    rows.push_back(
        {std::string(drivePrefix) + letter, [letter](std::string_view value, Settings& settings) {
           settings.drives[letter] = existingFolder(value);
         }});
  }
  return rows;
}

}  // namespace

Settings settingsFrom(const Environment& environment) {
  Settings settings;
  for (const SettingRow& row : settingRows()) {
    const char* value = environment(row.name.c_str());
    if (value == nullptr || *value == '\0') continue;
    try {
      row.take(value, settings);
    } catch (const Refused& refused) {
      throw BadSetting(fill(tr(refused.line), {row.name, value, refused.third, refused.fourth}));
    }
  }
  // The XDG rules take any value: what they cannot use, a relative path, they pass over.
  settings.dataFolders = dataFolders(
      {environment("XDG_DATA_HOME"), environment("XDG_DATA_DIRS"), environment("HOME")});
  return settings;
}

std::vector<std::string> unknownSettingWarnings(const char* const* environment) {
  const std::vector<SettingRow> rows = settingRows();
  std::vector<std::string> warnings;
  for (; environment != nullptr && *environment != nullptr; ++environment) {
    const std::string_view entry = *environment;
    const std::string name(entry.substr(0, entry.find('=')));
    if (!name.starts_with(settingPrefix) ||
        std::any_of(rows.begin(), rows.end(),
                    [&](const SettingRow& row) { return row.name == name; }))
      continue;
    // A drive in a typed path is case-blind, its setting is not: the name to use is told.
    const std::string_view letter = std::string_view(name).substr(
        name.starts_with(drivePrefix) ? drivePrefix.size() : name.size());
    if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z') {
      const std::string meant = std::string(drivePrefix) + runtime::asciiUpper(letter[0]);
      warnings.push_back(runtime::fill(
          runtime::tr("%1$s is not a setting; ignored (drive letters are capitals: %2$s)"),
          {name, meant}));
    } else {
      warnings.push_back(runtime::fill(runtime::tr("%s is not a setting; ignored"), {name}));
    }
  }
  return warnings;
}

}  // namespace kunnat::platform
