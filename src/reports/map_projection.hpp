// SPDX-License-Identifier: GPL-3.0-or-later
// The map's projection: a transverse Mercator on the sphere, centred on 25 degrees east, which
// keeps the shapes and the distances of a country as long and narrow as Finland (at its edges, 4
// degrees off the centre, scale grows by a quarter of a per cent).
#pragma once

#include "loading/map_data.hpp"

namespace kunnat::reports {

// Kilometres east of the central meridian and north along it from the equator.
struct Projected {
  double east = 0, north = 0;
};

inline constexpr double centralMeridian = 25.0;

Projected project(const loading::GeoPoint& point);

}  // namespace kunnat::reports
