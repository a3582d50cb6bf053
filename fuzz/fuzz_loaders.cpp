// SPDX-License-Identifier: GPL-3.0-or-later
// The district's two loads over arbitrary files: the municipality file and the log. Besides what
// the sanitizers catch, the tables must not depend on where the reads break; the log table holds
// only records of the chosen district, at most 1000 of them from an old log; no item is longer
// than the item limit; and both files are closed when the loads are done.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "loading/load_for_report.hpp"
#include "loading/program_state.hpp"
#include "runtime/files/text_file.hpp"
#include "support/fakes.hpp"

namespace {

using kunnat::loading::ProgramState;
using kunnat::runtime::ByteSource;
using kunnat::runtime::Text;
using kunnat::support::MemoryByteSource;

// Hands the files out `chunk` bytes a read, and counts what is still open.
class ChunkedFiles : public kunnat::runtime::DataFiles {
 public:
  ChunkedFiles(std::string municipalities, std::string log, std::size_t chunk)
      : municipalities_(std::move(municipalities)), log_(std::move(log)), chunk_(chunk) {}
  std::unique_ptr<ByteSource> open(std::string_view path) override {
    if (path.starts_with("OHC")) return counted(municipalities_);
    if (path == "loki.txt") return counted(log_);
    throw kunnat::runtime::Failure(kunnat::runtime::ErrorNumber::fileNotFound);
  }
  int open_ = 0;

 private:
  class Counted : public MemoryByteSource {
   public:
    Counted(std::string_view bytes, std::size_t chunk, int& open)
        : MemoryByteSource(bytes, chunk), open_(open) {
      ++open_;
    }
    ~Counted() override { --open_; }

   private:
    int& open_;
  };
  std::unique_ptr<ByteSource> counted(const std::string& bytes) {
    return std::make_unique<Counted>(bytes, chunk_, open_);
  }
  std::string municipalities_;
  std::string log_;
  std::size_t chunk_;
};

struct Loads {
  ProgramState state;
  bool logLoaded = true;  // false: no municipality file, so the load stopped before the log
};

Loads load(const Text& digit, const std::string& municipalities, const std::string& log,
           std::size_t chunk) {
  kunnat::support::FakeConsole fake;
  ChunkedFiles files(municipalities, log, chunk);
  kunnat::runtime::Console console{fake.screen, fake.display, fake.keys,
                                   fake.clock,  files,        fake.notices};
  fake.keys.type(digit);
  Loads loads;
  loads.state.logPath = "loki.txt";
  loads.logLoaded = kunnat::loading::loadForReport(console, loads.state, {});
  if (files.open_ != 0) std::abort();
  return loads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Text digit(1, static_cast<char>('0' + input.ConsumeIntegralInRange(0, 9)));
  const std::size_t chunk = input.ConsumeIntegralInRange<std::size_t>(1, 97);
  const std::string municipalities = input.ConsumeRandomLengthString(size);
  const std::string log = input.ConsumeRemainingBytesAsString();

  const Loads wholeLoads = load(digit, municipalities, log, kunnat::runtime::textFileBlockSize);
  const Loads splitLoads = load(digit, municipalities, log, chunk);
  const ProgramState& whole = wholeLoads.state;
  const ProgramState& split = splitLoads.state;
  if (wholeLoads.logLoaded != splitLoads.logLoaded ||
      whole.logTable.counted() != split.logTable.counted() ||
      whole.municipalities != split.municipalities) {
    std::abort();
  }
  for (const Text& entry : whole.municipalities) {
    if (entry.size() > kunnat::runtime::itemByteLimit) std::abort();
  }
  if (!wholeLoads.logLoaded) return 0;
  for (const Text& entry : whole.municipalities) {
    if (entry == kunnat::loading::terminator) break;
    const kunnat::loading::LogSlot* slot =
        whole.logTable.slotFor(kunnat::loading::entryNumber(entry));
    if (!slot) continue;
    const Text& record = slot->record;
    if (record != split.logTable.slotFor(slot->number)->record) std::abort();
    if (record.empty()) continue;
    if (record.size() > kunnat::loading::keptRecordLength) std::abort();
    if (kunnat::loading::recordNumber(record) != slot->number || record.substr(35, 1) != digit)
      std::abort();
  }
  return 0;
}
