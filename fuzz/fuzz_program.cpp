// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in batch mode: random keys as a pipe delivers them, random municipality and
// log files, and a printer that may refuse to open or fail at any byte. Besides what the
// sanitizers catch: the run ends only as the program may end (the exit command or the input used
// up); every frame is 25 rows of at most 80 characters, with no control byte; and the same input
// gives the same frames and the same printed bytes twice.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "menu/program.hpp"
#include "platform/redirected/frame_display.hpp"
#include "platform/tty/byte_sink.hpp"
#include "runtime/failure.hpp"
#include "support/fakes.hpp"
#include "support/platform/string_sink.hpp"

namespace {

using namespace kunnat;

struct Run {
  std::string frames;
  std::string printed;
};

Run runOnce(const std::string& keys, const std::string& municipalities, const std::string& log,
            std::optional<runtime::ErrorNumber> openFailure,
            std::optional<runtime::ErrorNumber> sendFailure, std::size_t failAfter) {
  runtime::Screen screen;
  support::StringSink sink;
  platform::FrameDisplay display(sink);
  support::ScriptedKeys keySource("", false);
  keySource.typeBytes(keys);
  keySource.endInputAfterScript();
  support::FakeClock clock;
  support::MemoryFiles files;
  runtime::Notices notices;
  for (char digit = '0'; digit <= '9'; ++digit) {
    files.write(std::string("OHC") + digit + ".DAT", municipalities);
  }
  files.write("loki.txt", log);
  runtime::Console console{screen, display, keySource, clock, files, notices};
  support::MemoryPrinterBackend backend;
  backend.openFailure = openFailure;
  backend.sendFailure = sendFailure;
  backend.failAfterBytes = failAfter;
  runtime::Printer printer(backend);
  try {
    menu::runProgram(console, printer);
  } catch (const runtime::ProgramExit&) {
  } catch (const runtime::Failure& failure) {
    // Only the input used up in an entry ends the program with a failure.
    if (failure.number() != runtime::ErrorNumber::inputPastEndOfFile) std::abort();
  }
  if (files.openCount() != 0) std::abort();
  return {sink.bytes, backend.bytes};
}

void checkFrames(const std::string& frames) {
  std::size_t rows = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = frames.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view line(frames.data() + start, end - start);
    if (line == "\f") {
      if (rows != 25) std::abort();
      rows = 0;
      continue;
    }
    ++rows;
    std::size_t characters = 0;
    for (const unsigned char byte : line) {
      if (byte < 0x20 || byte == 0x7F) std::abort();
      if ((byte & 0xC0) != 0x80) ++characters;  // UTF-8: count the first bytes only
    }
    if (characters > 80) std::abort();
  }
  if (start != frames.size() || rows != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto failure = [&]() -> std::optional<runtime::ErrorNumber> {
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 1:
        return runtime::ErrorNumber::deviceTimeout;
      case 2:
        return runtime::ErrorNumber::outOfPaper;
      case 3:
        return runtime::ErrorNumber::deviceUnavailable;
      default:
        return std::nullopt;
    }
  };
  const auto openFailure = failure();
  const auto sendFailure = failure();
  const std::size_t failAfter = input.ConsumeIntegralInRange<std::size_t>(0, 5000);
  const std::string keys = input.ConsumeRandomLengthString(400);
  const std::string municipalities = input.ConsumeRandomLengthString(4000);
  const std::string log = input.ConsumeRemainingBytesAsString();

  const Run first = runOnce(keys, municipalities, log, openFailure, sendFailure, failAfter);
  checkFrames(first.frames);
  const Run second = runOnce(keys, municipalities, log, openFailure, sendFailure, failAfter);
  if (second.frames != first.frames || second.printed != first.printed) std::abort();
  return 0;
}
