// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/map_projection.hpp"

#include <cmath>
#include <numbers>

namespace kunnat::reports {

namespace {

constexpr double earthRadiusKm = 6371.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

Projected project(const loading::GeoPoint& point) {
  const double latitude = radians(point.latitude);
  const double offset = radians(point.longitude - centralMeridian);
  // On the central meridian the offset is 0, so east is 0 and north is the arc from the equator:
  // latitude 60 gives 6371 * pi / 3, about 6671.7 km. East of it the sine makes east positive,
  // west of it negative.
  return {earthRadiusKm * std::atanh(std::cos(latitude) * std::sin(offset)),
          earthRadiusKm * std::atan2(std::tan(latitude), std::cos(offset))};
}

}  // namespace kunnat::reports
