// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/contacts/bands.hpp"

#include <algorithm>
#include <array>

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

namespace {

constexpr std::uint64_t kHz = 1000;
constexpr std::uint64_t MHz = 1000 * kHz;

// The bands from 100 GHz up have no label that fits three characters; they show blanks.
constexpr Band table[] = {
    {"2190m", 135700, 137800, ".13"},
    {"630m", 472 * kHz, 479 * kHz, ".47"},
    {"560m", 501 * kHz, 504 * kHz, ".50"},
    {"160m", 1800 * kHz, 2000 * kHz, "1.8"},
    {"80m", 3500 * kHz, 4000 * kHz, "3.5"},
    {"60m", 5060 * kHz, 5450 * kHz, "  5"},
    {"40m", 7000 * kHz, 7300 * kHz, "  7"},
    {"30m", 10100 * kHz, 10150 * kHz, " 10"},
    {"20m", 14000 * kHz, 14350 * kHz, " 14"},
    {"17m", 18068 * kHz, 18168 * kHz, " 18"},
    {"15m", 21000 * kHz, 21450 * kHz, " 21"},
    {"12m", 24890 * kHz, 24990 * kHz, " 24"},
    {"10m", 28000 * kHz, 29700 * kHz, " 28"},
    {"8m", 40 * MHz, 45 * MHz, " 40"},
    {"6m", 50 * MHz, 54 * MHz, " 50"},
    {"5m", 54 * MHz + 1, 69900 * kHz, " 54"},
    {"4m", 70 * MHz, 71 * MHz, " 70"},
    {"2m", 144 * MHz, 148 * MHz, "144"},
    {"1.25m", 222 * MHz, 225 * MHz, "222"},
    {"70cm", 420 * MHz, 450 * MHz, "432"},
    {"33cm", 902 * MHz, 928 * MHz, "902"},
    {"23cm", 1240 * MHz, 1300 * MHz, "1G2"},
    {"13cm", 2300 * MHz, 2450 * MHz, "2G3"},
    {"9cm", 3300 * MHz, 3500 * MHz, "3G4"},
    {"6cm", 5650 * MHz, 5925 * MHz, "5G7"},
    {"3cm", 10000 * MHz, 10500 * MHz, "10G"},
    {"1.25cm", 24000 * MHz, 24250 * MHz, "24G"},
    {"6mm", 47000 * MHz, 47200 * MHz, "47G"},
    {"4mm", 75500 * MHz, 81000 * MHz, "76G"},
    {"2.5mm", 119980 * MHz, 123000 * MHz, "   "},
    {"2mm", 134000 * MHz, 149000 * MHz, "   "},
    {"1mm", 241000 * MHz, 250000 * MHz, "   "},
    {"submm", 300000 * MHz, 7500000 * MHz, "   "},
};

constexpr bool inFrequencyOrder() {
  for (std::size_t i = 0; i + 1 < std::size(table); ++i) {
    if (table[i].lowHz > table[i].highHz || table[i].highHz >= table[i + 1].lowHz) return false;
  }
  return true;
}
static_assert(inFrequencyOrder(), "bandOfFrequency halves the table: its bands are in order");

}  // namespace

std::span<const Band> bands() { return table; }

namespace {

// The Hz of a text of MHz into hz; false where the text is none. These give no std::optional,
// as the loads ask them of a record's FREQ and BAND: one given back from a call went through
// memory and cost as much as the rest of the look.
constexpr std::size_t hzPlaces = 6;
constexpr std::array<std::uint64_t, hzPlaces + 1> scales = {MHz, 100000, 10000, 1000, 100, 10, 1};

// Inline in the band's look, where hz stays in a register.
inline bool hzOfMHz(std::string_view text, std::uint64_t& hz) {
  text = trimBlanks(text);
  const auto isDigit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  // The MHz, then the fraction after the point: a loop for each, which ran in half the time of one
  // loop that asked of every character which part it is in.
  std::size_t i = 0;
  std::uint64_t whole = 0;
  for (; isDigit(i); ++i) whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
  if (i > 7) return false;
  // The fraction's digits to the Hz (those below count for nothing) as one number, scaled once:
  // a scale divided by ten at each digit made a chain of multiplications as long as the rest.
  std::uint64_t fraction = 0;
  std::size_t places = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; isDigit(i); ++i) {
      if (places == hzPlaces) continue;
      fraction = fraction * 10 + static_cast<std::uint64_t>(text[i] - '0');
      ++places;
    }
  }
  if (i != text.size() || text.empty() || text == ".") return false;
  hz = whole * MHz + fraction * scales[places];
  return true;
}

constexpr std::size_t noBand = std::size(table);

// Where the look for a frequency below indexedMHz begins: the first band whose top is not below
// each whole MHz. Most contacts are there, and a walk from it takes a step or none; halving the
// table took as long as the rest of the look, its branches mispredicted as FREQ changes.
constexpr std::uint64_t indexedMHz = 256;
constexpr std::array<std::uint8_t, indexedMHz> firstBandFrom = [] {
  std::array<std::uint8_t, indexedMHz> first{};
  std::size_t band = 0;
  for (std::size_t mhz = 0; mhz < indexedMHz; ++mhz) {
    while (band < std::size(table) && table[band].highHz < mhz * MHz) ++band;
    first[mhz] = static_cast<std::uint8_t>(band);
  }
  return first;
}();

std::size_t indexOfFrequency(std::uint64_t hz) {
  const Band* band = nullptr;
  if (hz < indexedMHz * MHz) {
    band = std::begin(table) + firstBandFrom[hz / MHz];
    while (band != std::end(table) && band->highHz < hz) ++band;
  } else {
    band = std::partition_point(std::begin(table), std::end(table),
                                [&](const Band& b) { return b.highHz < hz; });
  }
  if (band == std::end(table) || hz < band->lowHz) return noBand;
  return static_cast<std::size_t>(band - std::begin(table));
}

std::size_t indexNamed(std::string_view name) {
  name = trimBlanks(name);
  for (std::size_t i = 0; i < std::size(table); ++i) {
    if (equalsIgnoringCase(name, table[i].name)) return i;
  }
  return noBand;
}

std::optional<std::size_t> bandIndex(std::size_t index) {
  return index == noBand ? std::nullopt : std::optional(index);
}

}  // namespace

std::optional<std::uint64_t> frequencyHz(std::string_view text) {
  std::uint64_t hz = 0;
  return hzOfMHz(text, hz) ? std::optional(hz) : std::nullopt;
}

std::optional<std::size_t> bandOfFrequency(std::uint64_t hz) {
  return bandIndex(indexOfFrequency(hz));
}

std::optional<std::size_t> bandNamed(std::string_view name) { return bandIndex(indexNamed(name)); }

std::optional<std::size_t> bandLabelled(std::string_view label) {
  label = trimBlanks(label);
  if (label.empty()) return std::nullopt;
  for (std::size_t i = 0; i < std::size(table); ++i) {
    if (equalsIgnoringCase(label, trimBlanks(table[i].label))) return i;
  }
  return std::nullopt;
}

int bandIndexOf(std::string_view freq, std::string_view band) {
  std::uint64_t hz = 0;
  std::size_t index = hzOfMHz(freq, hz) ? indexOfFrequency(hz) : noBand;
  if (index == noBand) index = indexNamed(band);
  return index == noBand ? -1 : static_cast<int>(index);
}

std::optional<std::size_t> bandOf(std::string_view freq, std::string_view band) {
  const int index = bandIndexOf(freq, band);
  return index < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(index));
}

}  // namespace kunnat::runtime
