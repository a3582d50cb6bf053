// SPDX-License-Identifier: GPL-3.0-or-later
// The award on a map (kunnat --map): which state each municipality of the loaded districts is in,
// and the page that shows them: the country's outline, a mark for each municipality at its point,
// the district digits, a title, a legend, the totals, a scale bar and the data's attribution. Pure:
// it lays out a runtime::Drawing and paints nothing; the texts come in UTF-8, already in the
// user's language (map_words).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "loading/country_load.hpp"
#include "loading/map_data.hpp"
#include "reports/map_words.hpp"
#include "runtime/drawing/drawing.hpp"

namespace kunnat::reports {

enum class MapState { confirmed, worked, needed };

struct MapMunicipality {
  char district = '0';
  std::string code;  // as the municipality file gives it (UTF-8)
  std::string name;  // UTF-8
  MapState state = MapState::needed;
};

// Every municipality of the districts loaded, in file order, with its state by the match rule.
std::vector<MapMunicipality> mapMunicipalities(const std::vector<loading::District>& districts);

struct MapTotals {
  int worked = 0, confirmed = 0, total = 0;
};

// The totals of one district ('0' to '9'), or of all when district is not given.
MapTotals mapTotals(const std::vector<MapMunicipality>& municipalities,
                    std::optional<char> district = std::nullopt);

struct MapRequest {
  double width = 595.28, height = 841.89;  // the page in points: A4 portrait
  std::optional<char> district;            // drawn larger, alone
  std::string title;                       // UTF-8: the logs' names, or the one asked for
  std::string date;                        // UTF-8, as it is to be shown
  std::vector<std::string> filters;        // UTF-8: a line for each rule in force
  bool countryTotals = true;
  // Only confirmed contacts count, so no municipality can be worked and not confirmed: the
  // legend leaves that state out.
  bool confirmedOnly = false;
};

// Where the map's ground lies on the page: a point's place, from its degrees.
class MapFrame {
 public:
  // The frame (in page points) that shows the given points and the outline around them.
  MapFrame(const runtime::Rect& frame, const std::vector<loading::GeoPoint>& shown);

  runtime::Point place(const loading::GeoPoint& point) const;
  const runtime::Rect& frame() const { return frame_; }
  // Page points per kilometre.
  double scale() const { return scale_; }

 private:
  runtime::Rect frame_;
  double scale_ = 1;
  double east0_ = 0, north0_ = 0;  // the projected point at the frame's top left
};

// The frame the page of the request puts the map in.
MapFrame mapFrameFor(const std::vector<MapMunicipality>& municipalities,
                     const loading::MapData& data, const MapRequest& request);

// The whole page.
runtime::Drawing drawMap(const std::vector<MapMunicipality>& municipalities,
                         const loading::MapData& data, const MapRequest& request,
                         const MapWords& words);

// The mark of a municipality in a state, as the legend shows it (for its look in tests).
runtime::Mark stateMark(MapState state, runtime::Point centre, double radius);

}  // namespace kunnat::reports
