#include "loading/adif_log_load.hpp"

#include "loading/adif_reader.hpp"
#include "loading/adif_record.hpp"
#include "loading/missing_file.hpp"
#include "platform/files/host_path.hpp"
#include "terminal/files/failure.hpp"

namespace kunnat::loading {

bool isAdifLogFile(std::string_view path, const terminal::Environment& environment) {
  try {
    const std::unique_ptr<terminal::ByteSource> bytes = terminal::openHostFile(path, environment);
    return isAdifLog(*bytes);
  } catch (const terminal::Failure&) {
    return false;
  }
}

void loadAdifLog(terminal::Console& console, ProgramState& state,
                 const terminal::Environment& environment) {
  std::unique_ptr<terminal::ByteSource> bytes;
  try {
    bytes = terminal::openHostFile(state.logPath, environment);
  } catch (const terminal::Failure&) {
    showMissingFile(console, state.logPath);
    restartProgram();
  }
  const char* setting = environment ? environment("KUNNAT_ADIF_FIELD") : nullptr;
  const std::string_view numberField = setting ? setting : "";
  AdifReader reader(
      [&](const AdifRecord& record) {
        // Only the district's records are built whole; the number field alone tells.
        const Text number = numberText(record, !numberField.empty());
        if (number.empty() ||
            !terminal::textEquals(terminal::left(number, 1), state.districtDigit)) {
          return;
        }
        const auto slot = static_cast<std::size_t>(state.keptCount++);
        if (slot < state.logRecords.size()) {
          state.logRecords[slot] = logRecordFrom(record, number);
        } else {
          state.logRecords.push_back(logRecordFrom(record, number));
        }
      },
      numberField);
  readAdifLog(*bytes, reader);
}

}  // namespace kunnat::loading
