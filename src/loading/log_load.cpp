// SPDX-License-Identifier: GPL-3.0-or-later
// loadLog(), the report commands' step: the log read into the district's table (log_reading); a
// log that cannot be opened restarts the whole program there.
#include "loading/log_load.hpp"

#include "loading/log_reading.hpp"
#include "loading/missing_file.hpp"
#include "runtime/failure.hpp"
#include "runtime/text/cp437.hpp"

namespace kunnat::loading {

void loadLog(runtime::Console& console, ProgramState& state, const LogRules& rules) {
  console.screen.clearScreen();
  state.logTable.setNumbers(state.municipalities, state.districtDigit);
  DistrictTables tables{};
  if (const std::optional<std::size_t> district = districtIndex(state.districtDigit)) {
    tables[*district] = &state.logTable;
  }
  LogRead read;
  PassedOver passed;
  try {
    read = readLog(console.files, state.logPath, rules, tables, passed);
  } catch (const runtime::Failure&) {
    showMissingFile(console, state.logPath);
    restartProgram();
  }
  // The path was typed in code page 437; standard error reads UTF-8.
  const std::string path = runtime::utf8FromCp437(state.logPath);
  if (read.kind == LogKind::oldLog) {
    for (std::string& line : oldLogNotices(rules, path)) console.notices.add(std::move(line));
  }
  for (std::string& line : logReadNotices(read, path)) console.notices.add(std::move(line));
}

}  // namespace kunnat::loading
