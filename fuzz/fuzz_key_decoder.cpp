// SPDX-License-Identifier: GPL-3.0-or-later
// Random bytes, fed in random pieces at random times, must never crash the key decoder, and every
// key text out of it must be one a key source may deliver.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "runtime/keyboard/key_decoder.hpp"
#include "runtime/keyboard/keys.hpp"

using kunnat::runtime::isValidKeyText;
using kunnat::runtime::KeyDecoder;
using kunnat::runtime::KeyDecoderOptions;

namespace {

void takeAll(KeyDecoder& decoder, KeyDecoder::TimePoint now) {
  while (std::optional<kunnat::runtime::Text> keyText = decoder.take(now)) {
    if (!isValidKeyText(*keyText)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  KeyDecoderOptions options;
  options.utf8 = input.ConsumeBool();
  if (input.ConsumeBool()) options.terminfoKeys.push_back({"\x08", "kbs"});
  if (input.ConsumeBool()) options.terminfoKeys.push_back({"\x1b[11^", "kf25"});
  options.cursorStyleAsked = input.ConsumeBool();
  KeyDecoder decoder(options);
  KeyDecoder::TimePoint now{};
  while (input.remaining_bytes() > 0) {
    now += std::chrono::milliseconds(input.ConsumeIntegralInRange<int>(0, 120));
    std::string piece = input.ConsumeRandomLengthString(64);
    decoder.feed(piece, now);
    if (input.ConsumeBool()) takeAll(decoder, now);
  }
  takeAll(decoder, now + std::chrono::seconds(1));
  // Past every deadline nothing may still wait on time.
  if (decoder.deadline()) std::abort();
  return 0;
}
