// SPDX-License-Identifier: GPL-3.0-or-later
// loadLog(), the report commands' step: the log read into the district's table (log_reading); a
// log that cannot be opened restarts the whole program there.
#include "loading/log_load.hpp"

#include "loading/log_reading.hpp"
#include "loading/missing_file.hpp"
#include "runtime/failure.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::loading {

void loadLog(runtime::Console& console, ProgramState& state) {
  console.screen.clearScreen();
  state.logRecords.setNumbers(state.municipalities, state.districtDigit);
  DistrictTables tables{};
  if (const std::optional<std::size_t> district = districtIndex(state.districtDigit)) {
    tables[*district] = &state.logRecords;
  }
  LogRead read;
  try {
    read =
        readLog(console.files, state.logPath, {state.adifNumberField, state.confirmedWays}, tables);
  } catch (const runtime::Failure&) {
    showMissingFile(console, state.logPath);
    restartProgram();
  }
  // The path was typed in code page 437; standard error reads UTF-8.
  const std::string path = runtime::utf8FromCp437(state.logPath);
  if (read.kind == LogKind::oldLog && state.confirmedWays.restricts()) {
    console.notices.add(oldLogNotice("KUNNAT_CONFIRMED", path));
  }
  for (std::string& line : logReadNotices(read, path)) console.notices.add(std::move(line));
}

}  // namespace kunnat::loading
