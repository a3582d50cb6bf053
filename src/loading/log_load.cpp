// The log table: the chosen district's records among the first 1000 items of the log file. The
// rest of the file is never read. A log that cannot be opened restarts the whole program. An ADIF
// log is read whole instead (adif_log_load).
#include "loading/adif_log_load.hpp"
#include "loading/data_file_items.hpp"
#include "loading/loaders.hpp"

namespace kunnat::loading {

namespace {

constexpr int itemsExamined = 1000;
// Character 36 of a record is the call district digit of its municipality number.
constexpr int districtCharacter = 36;

bool belongsToDistrict(const Text& record, const Text& districtDigit) {
  return terminal::textLength(record) >= districtCharacter &&
         terminal::textEquals(terminal::mid(record, districtCharacter, 1), districtDigit);
}

}  // namespace

void loadLog(terminal::Console& console, ProgramState& state) {
  console.screen.clearScreen();
  state.keptCount = 0;
  if (isAdifLogFile(console.files, state.logPath)) {
    loadAdifLog(console, state);
    return;
  }
  int itemsRead = 0;
  const ItemsEnd end = readItems(console, state.logPath, [&](Text&& item) {
    if (belongsToDistrict(item, state.districtDigit) && state.keptCount < logSlots) {
      state.logRecords[static_cast<std::size_t>(state.keptCount++)] = std::move(item);
    }
    return ++itemsRead < itemsExamined;
  });
  if (end == ItemsEnd::notOpened) restartProgram();
}

}  // namespace kunnat::loading
