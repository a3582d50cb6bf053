// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/adif_log_load.hpp"

#include "loading/adif_reader.hpp"
#include "loading/adif_record.hpp"
#include "loading/missing_file.hpp"
#include "runtime/failure.hpp"

namespace kunnat::loading {

bool isAdifLogFile(runtime::DataFiles& files, std::string_view path) {
  try {
    const std::unique_ptr<runtime::ByteSource> bytes = files.open(path);
    return isAdifLog(*bytes);
  } catch (const runtime::Failure&) {
    return false;
  }
}

void loadAdifLog(runtime::Console& console, ProgramState& state) {
  std::unique_ptr<runtime::ByteSource> bytes;
  try {
    bytes = console.files.open(state.logPath);
  } catch (const runtime::Failure&) {
    showMissingFile(console, state.logPath);
    restartProgram();
  }
  const std::string_view numberField = state.adifNumberField;
  AdifReader reader(
      [&](const AdifRecord& record) {
        // Only the district's records are built whole; the number field alone tells.
        const Text number = numberText(record, !numberField.empty());
        if (number.empty() || !runtime::textEquals(runtime::left(number, 1), state.districtDigit)) {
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
