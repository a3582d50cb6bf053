// SPDX-License-Identifier: GPL-3.0-or-later
#include "map_command.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "loading/country_load.hpp"
#include "loading/map_data.hpp"
#include "platform/drawing/cairo_drawing.hpp"
#include "platform/files/file_replace.hpp"
#include "platform/files/host_path.hpp"
#include "platform/locale_text.hpp"
#include "platform/standard_error.hpp"
#include "reports/map_layout.hpp"
#include "reports/map_words.hpp"
#include "reports/rules_in_words.hpp"
#include "runtime/drawing/svg_drawing.hpp"
#include "runtime/program_name.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat {

namespace {

using runtime::fill;
using runtime::programName;
using runtime::tr;

using platform::tell;

// Refused before anything is read: a folder or a device where the file should be, one of the logs
// (a slip that would lose it), or a folder that cannot take a new file. Gives the mode the new
// file is to have.
std::optional<mode_t> checkTarget(const std::string& target, const std::vector<std::string>& logs,
                                  std::string& fault) {
  // Filled only when the first stat succeeds. The target may well not exist yet, and then just its
  // folder is checked.
  struct stat info {};
  // Holds for a file that does not exist yet. An existing regular file passes its own permission
  // bits on instead.
  mode_t mode = platform::newFileMode();
  if (::stat(target.c_str(), &info) == 0) {
    for (const std::string& log : logs) {
      struct stat logInfo {};
      // Device and inode together identify a file, so a log is recognised under another path or
      // through a link, where comparing names would miss it. A log that cannot be examined is
      // passed over here.
      if (::stat(log.c_str(), &logInfo) == 0 && logInfo.st_dev == info.st_dev &&
          logInfo.st_ino == info.st_ino) {
        fault = fill(tr("%s is one of the logs, so it is not replaced"), {target});
        return std::nullopt;
      }
    }
    if (S_ISDIR(info.st_mode)) {
      fault = fill(tr("%s is a folder"), {target});
      return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
      fault = fill(tr("%s is not a regular file, so it is not replaced"), {target});
      return std::nullopt;
    }
    // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644.
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    // ENOENT alone means the name is free. After another error, such as a folder on the way that
    // may not be searched, nothing is known about the target.
    fault = target + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const std::string folder = platform::folderOf(target);
  // The new file is made beside the target and renamed over it, so it is the folder that must
  // allow writing and searching.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    fault = folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return mode;
}

// The local date as year-month-day, ten characters and the closing null in a buffer of 16. It is
// empty when the local time cannot be had.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  if (::localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The logs by their file names, as the title when none is asked for.
std::string logNames(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) {
    // "a/x.log" and "b/y.log" give "x.log, y.log"; the separator is left out before the first
    // name.
    names += (names.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
  }
  return names;
}

// SVG returns before the painter is loaded, so it needs neither cairo nor a font. PDF and PNG can
// throw PaintFailure, from the loading as well as from the drawing.
std::string drawn(const MapCommand& command, const runtime::Drawing& drawing) {
  if (command.format == MapFormat::svg) return runtime::svgOf(drawing);
  const std::unique_ptr<const platform::DrawingPainter> painter = platform::DrawingPainter::load();
  if (command.format == MapFormat::pdf) {
    return painter->pdf(drawing, std::string(programName) + " " + KUNNAT_VERSION);
  }
  return painter->png(drawing, command.pngWidth);
}

}  // namespace

int runMap(const MapCommand& command, const platform::Settings& settings) {
  // A file at the size limit is a write that fails (EFBIG), told and cleaned up, not a kill that
  // would leave the temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
  // Resolved once, so that the check and the replacement work on the same path.
  const std::string target = platform::resolvedTarget(command.outputPath);
  std::string fault;
  const std::optional<mode_t> mode = checkTarget(target, command.logPaths, fault);
  if (!mode) {
    tell(fault);
    return 1;
  }
  platform::HostFiles files(settings.drives, settings.dataFolders);
  loading::MapData data;
  try {
    data = loading::loadMapData(files);
  } catch (const loading::MapDataFault& bad) {
    tell(bad.what());
    return 1;
  }
  // The same merged rules go to the loading, the old-log notices and the filter list on the map,
  // so the map states the rules its figures were read by.
  const runtime::LogRules rules = command.rules.over(settings.logRules);
  if (periodIsWrong(rules)) return 2;
  const loading::CountryLoad load =
      loading::loadCountry(files, command.logPaths, rules, command.district);
  // Told before the fault is looked at, so these lines come out even when the load fails.
  for (const std::string& line : load.skipped) tell(line);
  if (load.fault) {
    tell(*load.fault);
    return 1;
  }
  reports::MapRequest request;
  for (const std::string& log : load.oldLogs) {
    for (const std::string& line : loading::oldLogNotices(rules, log)) tell(line);
  }
  for (const std::string& line : reports::rulesInWords(rules)) {
    request.filters.push_back(platform::utf8FromLocale(line));
  }
  // US letter in points, 72 to the inch: 8.5 by 11 inches is 612 by 792. Otherwise the request
  // keeps its default size.
  if (command.format == MapFormat::pdf && settings.printer.paper == platform::Paper::letter) {
    request.width = 612;
    request.height = 792;
  }
  request.district = command.district;
  request.countryTotals = !command.district;
  request.confirmedOnly = rules.confirmedWays.restricts();
  // A title given as empty stays empty; the log names stand in only when none was given.
  request.title = platform::utf8FromLocale(command.title.value_or(logNames(command.logPaths)));
  request.date = today();
  const reports::MapWords words =
      reports::mapWords([](std::string_view text) { return platform::utf8FromLocale(text); });
  const std::vector<reports::MapMunicipality> municipalities =
      reports::mapMunicipalities(load.districts);

  // The whole file is built in memory first, so a drawing that fails has not touched the target.
  std::string bytes;
  try {
    bytes = drawn(command, reports::drawMap(municipalities, data, request, words));
  } catch (const platform::PaintFailure& failure) {
    tell(fill(tr("cannot draw the map: %s"), {failure.what()}));
    return 1;
  }
  try {
    platform::replaceFile(target, bytes, *mode);
  } catch (const platform::FileReplaceFailure& failure) {
    tell(failure.what());
    return 1;
  }
  // Told only once the file is in place; a run that fails earlier ends without them.
  for (const std::string& line : load.logNotices) tell(line);
  return 0;
}

}  // namespace kunnat
