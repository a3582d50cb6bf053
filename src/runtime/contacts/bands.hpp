// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF band table: each band's name, its edges, and the three-character label the old logs
// gave it. The ADIF load, the band filter and the report's grid read bands only from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kunnat::runtime {

struct Band {
  std::string_view name;  // as ADIF writes it: "2190m", "40m", "70cm"
  std::uint64_t lowHz, highHz;
  std::string_view label;  // right-aligned in three characters: ".13", "  7", "1G2"
};

// The bands in the table's order, lowest first; a band's index is its place here.
std::span<const Band> bands();

// A decimal number of MHz ("14.074") in Hz; std::nullopt for anything else.
std::optional<std::uint64_t> frequencyHz(std::string_view mhz);

// The index of the band a frequency (Hz) falls in, the band of a name (any letter case, blanks
// around it allowed), the band an old log's label stands for (blanks around it allowed).
std::optional<std::size_t> bandOfFrequency(std::uint64_t hz);
std::optional<std::size_t> bandNamed(std::string_view name);
std::optional<std::size_t> bandLabelled(std::string_view label);

// An ADIF record's band: FREQ (MHz) where it falls in a band, else BAND.
std::optional<std::size_t> bandOf(std::string_view freq, std::string_view band);
// The same as an int, -1 for none: an ADIF load asks it of every record it counts, and an
// optional given back from the call went through memory and cost a tenth of such a load.
int bandIndexOf(std::string_view freq, std::string_view band);

}  // namespace kunnat::runtime
