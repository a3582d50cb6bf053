// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/contacts/bands.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kunnat::runtime {
namespace {

// The band of a frequency as the table says it, one band after another.
std::optional<std::size_t> bandByWalk(std::uint64_t hz) {
  // Both edges belong to the band and the first match wins, so a frequency in the gap between two
  // bands runs through the loop and gives nullopt.
  for (std::size_t i = 0; i < bands().size(); ++i) {
    if (bands()[i].lowHz <= hz && hz <= bands()[i].highHz) return i;
  }
  return std::nullopt;
}

// The expected band comes from the same bands() table, so this checks the lookup against the table
// and says nothing of whether the table's edges are right.
TEST(Bands, AFrequencyFallsInTheBandWhoseEdgesHoldIt) {
  for (const Band& band : bands()) {
    // Six points straddle the two edges. The outer ones are compared with the walk rather than
    // with nullopt, since a neighbouring band may hold them.
    for (const std::uint64_t hz : {band.lowHz - 1, band.lowHz, band.lowHz + 1, band.highHz - 1,
                                   band.highHz, band.highHz + 1}) {
      EXPECT_EQ(bandOfFrequency(hz), bandByWalk(hz)) << hz << " Hz";
    }
  }
  // The uneven step gives 601 samples, from 0 to 299'999'400, that drift off the round numbers.
  for (std::uint64_t hz = 0; hz < 300'000'000; hz += 499'999) {
    EXPECT_EQ(bandOfFrequency(hz), bandByWalk(hz)) << hz << " Hz";
  }
}

TEST(Bands, FrequencyInMHz) {
  const struct {
    std::string_view text;
    std::optional<std::uint64_t> hz;
  } cases[] = {
      {"14.074", 14'074'000},      {" 7.0455 ", 7'045'500},
      {"145.500", 145'500'000},    {"7", 7'000'000},
      {"14.", 14'000'000},         {".5", 500'000},
      {"0.1357", 135'700},         {"54.000001", 54'000'001},
      {"14.07412345", 14'074'123}, {"1234567.", 1'234'567'000'000},
      {"12345678", std::nullopt},  {"", std::nullopt},
      {".", std::nullopt},         {"1.2.3", std::nullopt},
      {"14,074", std::nullopt},    {"-7", std::nullopt},
      {"7 MHz", std::nullopt},
  };
  // Seven digits before the point are read and eight are refused; decimals past the sixth, below
  // one hertz, fall away.
  for (const auto& c : cases) EXPECT_EQ(frequencyHz(c.text), c.hz) << c.text;
}

}  // namespace
}  // namespace kunnat::runtime
