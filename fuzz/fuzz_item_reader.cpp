// SPDX-License-Identifier: GPL-3.0-or-later
// The item reader over arbitrary file bytes. Besides what the sanitizers catch, the items must not
// depend on where the blocks break: the same bytes handed out one at a time and in whole blocks
// give the same items, and the end, once met, stays. NULs vanish wherever they stand, so the
// bytes with a run of NULs put in at a point of the input's choosing give the same items too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/text_file.hpp"
#include "support/fakes.hpp"

namespace {

using kunnat::runtime::Text;
using kunnat::runtime::TextFile;
using kunnat::support::MemoryByteSource;

std::vector<Text> readAll(std::string_view bytes, std::size_t chunk) {
  TextFile file(std::make_unique<MemoryByteSource>(bytes, chunk));
  std::vector<Text> items;
  while (auto item = kunnat::runtime::readItem(file)) items.push_back(std::move(*item));
  if (kunnat::runtime::readItem(file)) std::abort();
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<Text> whole = readAll(bytes, kunnat::runtime::textFileBlockSize);
  std::size_t total = 0;
  for (const Text& item : whole) total += item.size();
  if (total > size) std::abort();
  if (readAll(bytes, 1) != whole) std::abort();
  if (size > 0 && readAll(bytes, 1 + data[0] % 97) != whole) std::abort();
  if (size > 1) {
    std::string withNuls(bytes);
    withNuls.insert(data[1] % size, std::string(1 + data[0] * 37u, '\0'));
    if (readAll(withNuls, 1 + data[1] % 61) != whole) std::abort();
  }
  return 0;
}
