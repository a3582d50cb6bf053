// SPDX-License-Identifier: GPL-3.0-or-later
// The map's data files: a point for each municipality code (municipality-places.tsv) and the
// country's outline (finland-outline.tsv), both UTF-8 tables with a header row, found in the data
// folders as the municipality files are. Only the columns the map draws are kept.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "runtime/console.hpp"

namespace kunnat::loading {

inline constexpr std::string_view placesFileName = "municipality-places.tsv";
inline constexpr std::string_view outlineFileName = "finland-outline.tsv";

// WGS84 degrees.
struct GeoPoint {
  double latitude = 0, longitude = 0;
};

// Every municipality code is three digits, so its number is its place here.
using MunicipalityPlaces = std::array<std::optional<GeoPoint>, 1000>;
// Closed rings, the first point not repeated at the end.
using Outline = std::vector<std::vector<GeoPoint>>;

struct MapData {
  MunicipalityPlaces places{};
  Outline outline;
};

// A data file that is missing or not as the map reads it. what() is the line for standard error:
// "municipality-places.tsv: line 12: 'x' is not a latitude".
class MapDataFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The number of a three-digit code ("091": 91); std::nullopt for anything else.
std::optional<int> codeNumber(std::string_view code);

// The tables' text into what the map draws. MapDataFault (without the file's name) for a missing
// column, a bad number or code, or a code given twice.
MunicipalityPlaces parsePlaces(std::string_view text);
Outline parseOutline(std::string_view text);

// Both files from the data folders. MapDataFault, headed by the file's name, when one cannot be
// read or parsed.
MapData loadMapData(runtime::DataFiles& files);

}  // namespace kunnat::loading
