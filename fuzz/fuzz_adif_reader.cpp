// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF reader and the old layout over arbitrary file bytes. Besides what the sanitizers catch:
// the records, and whether a last record was left without <EOR>, must not depend on where the
// input is split, whether in two at a point the input picks or a byte at a time; no record holds a
// control byte; the detection gives the same answer however the bytes are handed out.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "loading/adif_reader.hpp"
#include "loading/adif_record.hpp"
#include "support/fakes.hpp"

namespace {

using kunnat::loading::AdifReader;
using kunnat::loading::AdifRecord;
using kunnat::runtime::Text;

// The records, and last of all whether a record was left without <EOR>.
std::vector<Text> readAll(std::string_view bytes, std::size_t split, std::size_t piece) {
  std::vector<Text> records;
  AdifReader reader(
      [&](const AdifRecord& record) {
        records.push_back(kunnat::loading::logRecordFrom(
            record, kunnat::loading::numberFieldValue(record, false)));
      },
      "");
  const std::string_view first = bytes.substr(0, split);
  for (std::size_t at = 0; at < first.size(); at += piece) reader.feed(first.substr(at, piece));
  reader.feed(bytes.substr(split));
  records.push_back(reader.finish() ? "unended" : "ended");
  return records;
}

bool detect(std::string_view bytes, std::size_t chunk) {
  kunnat::support::MemoryByteSource source(bytes, chunk);
  return kunnat::loading::isAdifLog(source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<Text> whole = readAll(bytes, 0, 1);
  for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
    const Text& record = whole[i];
    if (record.size() < 35) std::abort();
    for (const char c : record) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (byte < 0x20 || byte == 0x7F) std::abort();
    }
  }
  const std::size_t split = size == 0 ? 0 : (data[0] * 131u + data[size - 1]) % (size + 1);
  if (readAll(bytes, split, size + 1) != whole) std::abort();
  if (readAll(bytes, size, 1) != whole) std::abort();
  if (detect(bytes, 1) != detect(bytes, 4096)) std::abort();
  return 0;
}
