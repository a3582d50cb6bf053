// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/map_layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "loading/districts.hpp"
#include "reports/map_projection.hpp"
#include "reports/match.hpp"
#include "runtime/text/cp437.hpp"
#include "runtime/text/messages.hpp"
#include "runtime/text/utf8.hpp"

namespace kunnat::reports {

using loading::GeoPoint;
using runtime::Anchor;
using runtime::Area;
using runtime::Colour;
using runtime::Drawing;
using runtime::Label;
using runtime::Line;
using runtime::Mark;
using runtime::MarkShape;
using runtime::Point;
using runtime::Rect;

namespace {

// Told apart without red and green (the Okabe-Ito blue and orange), and by shape and lightness in
// black and white: a dark disc, a mid-grey diamond, a light ring.
constexpr Colour confirmedFill{0x00, 0x72, 0xb2}, confirmedStroke{0x00, 0x3a, 0x5c};
constexpr Colour workedFill{0xe6, 0x9f, 0x00}, workedStroke{0x6b, 0x4a, 0x00};
constexpr Colour neededFill{0xe4, 0xe4, 0xe4}, neededStroke{0x4d, 0x4d, 0x4d};
constexpr Colour ink{0x1a, 0x1a, 0x1a}, grey{0x5f, 0x5f, 0x5f}, rule{0xb8, 0xb8, 0xb8};
constexpr Colour land{0xee, 0xf1, 0xe4}, coast{0x8c, 0x94, 0x80};
constexpr Colour digitColour{0x9a, 0xa7, 0xb6};

// Page measures, with y growing downwards. heading, side and attribution place their text by
// these, and mapFrameFor takes the same room off the page: a change in one must be made in the
// other.
constexpr double margin = 28;
constexpr double titleSize = 16, textSize = 8.5, smallSize = 6.5;
constexpr double sideWidth = 150;
// An average glyph of the sans-serif fonts, in ems, for breaking lines before they overflow.
constexpr double glyphWidth = 0.6;
// Half a mark's width on the whole country's map; a district's map has room for bigger ones.
constexpr double markRadius = 2.6, largestMarkRadius = 4.5;

std::string utf8(const runtime::Text& cp437) {
  return runtime::utf8FromCp437(runtime::trimBlanks(cp437));
}

// Counts code points, not bytes. The loop ends only because each decoding step takes at least one
// byte off the text.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (; !text.empty(); ++count) text.remove_prefix(runtime::decodeUtf8(text).length);
  return count;
}

// The text in lines of at most width points, broken at blanks.
std::vector<std::string> wrapped(const std::string& text, double size, double width) {
  // An estimate, not a measurement: at size 8.5 a character counts as 5.1 wide, so a width of 150
  // takes 29 characters.
  const auto fits = [&](const std::string& line) {
    return static_cast<double>(characters(line)) * glyphWidth * size <= width;
  };
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  // Start may equal the size, for an empty text or one that ends in a blank; the word is then
  // empty. An empty text gives no lines at all.
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    std::string longer = line;
    if (!longer.empty()) longer += ' ';
    longer += word;
    // A line is closed only when it holds something, so a word too long for the width gets a line
    // of its own, uncut, and no empty line goes before it.
    if (!line.empty() && !fits(longer)) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

Label label(Point at, std::string text, double size, Colour colour = ink,
            Anchor anchor = Anchor::start, bool bold = false) {
  Label l;
  l.at = at;
  l.text = std::move(text);
  l.size = size;
  l.colour = colour;
  l.anchor = anchor;
  l.bold = bold;
  return l;
}

// The corners in order round the rectangle; the first is not repeated at the end.
std::vector<Point> box(const Rect& r) {
  return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
}

// The order is worked, confirmed, all. The heading that side puts above the column has to name
// them in this order.
std::string totalsText(const MapTotals& totals) {
  return std::to_string(totals.worked) + " / " + std::to_string(totals.confirmed) + " / " +
         std::to_string(totals.total);
}

// Null when the code is not a number or when the number has no point. The number indexes places
// directly, so places needs an entry for every number codeNumber can give. The pointer goes into
// data and is good as long as data is.
const GeoPoint* placeOf(const loading::MapData& data, const MapMunicipality& municipality) {
  const std::optional<int> number = loading::codeNumber(municipality.code);
  if (!number) return nullptr;
  const std::optional<GeoPoint>& place = data.places[static_cast<std::size_t>(*number)];
  return place ? &*place : nullptr;
}

// A round length of about a fifth of the frame: 1, 2 or 5 times a power of ten kilometres.
double scaleBarKilometres(double frameKilometres) {
  // A frame 340 km wide wants 68: the power is 10, and 5 times 10 fits, so the bar is 50 km. For
  // 60 km it wants 12, where 50 and 20 are too long and 10 is taken. The width must be above zero
  // for the logarithm; MapFrame sees to that with its smallest extent.
  const double wanted = frameKilometres / 5;
  const double power = std::pow(10.0, std::floor(std::log10(wanted)));
  // Largest first, so the first step that fits is the longest bar.
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= wanted) return step * power;
  }
  // Reached only if rounding in pow or log10 puts the power itself just above the wanted length.
  return power;
}

// Builds the drawing item by item for one page. It keeps references to the municipalities, the map
// data, the request and the words, so these must outlive it.
class MapPage {
 public:
  MapPage(const std::vector<MapMunicipality>& municipalities, const loading::MapData& data,
          const MapRequest& request, const MapWords& words)
      : municipalities_(municipalities),
        data_(data),
        request_(request),
        words_(words),
        frame_(mapFrameFor(municipalities, data, request)) {
    drawing_.width = request.width;
    drawing_.height = request.height;
    drawing_.title = request.title;
  }

  // The order of the calls is the order of the items, and so what lies over what: the land first,
  // the digits on it, the marks over both. The drawing is moved out at the end, so this can be
  // called only once for a page.
  Drawing draw() {
    heading();
    ground();
    districtDigits();
    marks();
    scaleBar();
    side();
    attribution();
    return std::move(drawing_);
  }

 private:
  void add(runtime::DrawingItem item) { drawing_.items.push_back(std::move(item)); }

  void heading() {
    const double width = request_.width - 2 * margin;
    Label title =
        label({margin, margin + titleSize}, request_.title, titleSize, ink, Anchor::start, true);
    // The title is not wrapped as the filters are: it stays one label with a greatest width.
    title.maxWidth = width;
    add(title);
    std::string under = request_.date;
    // The district, when there is one, follows the date on the same line after a middle dot, given
    // here as its UTF-8 bytes.
    if (request_.district) {
      under += "  \xc2\xb7  " +
               runtime::fill(words_.districtTitle, {std::string(1, *request_.district)});
    }
    double y = margin + titleSize + 13;
    add(label({margin, y}, under, textSize, grey));
    for (const std::string& filter : request_.filters) {
      for (const std::string& line : wrapped(filter, textSize, width)) {
        // The step is taken before each line, so y stays at the last line written and the first
        // filter line falls 11.5 below the date.
        y += textSize + 3;
        add(label({margin, y}, line, textSize, grey));
      }
    }
  }

  // The whole outline is placed even for one district's map, where much of it falls outside the
  // frame; the clip cuts it off there.
  void ground() {
    const Rect& frame = frame_.frame();
    Area outline;
    for (const std::vector<GeoPoint>& ring : data_.outline) {
      std::vector<Point>& points = outline.rings.emplace_back();
      for (const GeoPoint& point : ring) points.push_back(frame_.place(point));
    }
    outline.fill = land;
    outline.stroke = coast;
    outline.strokeWidth = 0.5;
    outline.clip = frame;
    add(std::move(outline));
    // The border is an area without a fill, added after the land so that its line lies over the
    // coast at the edge.
    Area border;
    border.rings.push_back(box(frame));
    border.stroke = rule;
    border.strokeWidth = 0.5;
    add(std::move(border));
  }

  // The inset shrinks the frame on all four sides, so a thing of that radius fits whole. The edges
  // themselves count as inside.
  bool inFrame(Point point, double inset = 0) const {
    const Rect& f = frame_.frame();
    return point.x >= f.x + inset && point.x <= f.x + f.width - inset && point.y >= f.y + inset &&
           point.y <= f.y + f.height - inset;
  }

  // Each district's digit near the middle of its municipalities' points, where it covers the
  // fewest marks (in the crowded south the nearest sea is often the place), under the marks.
  void districtDigits() {
    std::array<Point, loading::districtCount> sum{};
    std::array<int, loading::districtCount> count{};
    std::vector<Point> marks;
    // A point is kept as a mark before its district is looked up, so the digits keep clear of it
    // even when its district is unknown. Points outside the frame take part in the averages too.
    for (const MapMunicipality& municipality : municipalities_) {
      const GeoPoint* place = placeOf(data_, municipality);
      if (place == nullptr) continue;
      const Point point = frame_.place(*place);
      marks.push_back(point);
      const std::optional<std::size_t> district =
          loading::districtIndex(std::string_view(&municipality.district, 1));
      if (!district) continue;
      sum[*district].x += point.x;
      sum[*district].y += point.y;
      ++count[*district];
    }
    // Every district with a point is tried on a single district's map as well; a neighbour's digit
    // appears there only if a place for it is found in the frame.
    const double size = request_.district ? 44 : 24;
    std::vector<Point> digits;
    for (std::size_t digit = 0; digit < loading::districtCount; ++digit) {
      // Besides leaving out an empty district, this keeps the average below from dividing by zero.
      if (count[digit] == 0) continue;
      const Point middle{sum[digit].x / count[digit], sum[digit].y / count[digit]};
      // Districts are served in index order: a digit placed earlier keeps its place, and a later
      // one must go round it or, with no clear spot, is left out.
      const std::optional<Point> place = digitPlace(middle, size, marks, digits);
      if (!place) continue;
      digits.push_back(*place);
      // The label's point goes 0.36 of the size below the chosen centre, so that the figure sits
      // round that centre.
      add(label({place->x, place->y + 0.36 * size}, std::string(1, loading::districtDigit(digit)),
                size, digitColour, Anchor::middle, true));
    }
  }

  // The centre for a digit of the size, on a grid round middle: the fewest marks under it, then
  // the nearest, clear of the digits already placed and inside the frame.
  std::optional<Point> digitPlace(Point middle, double size, const std::vector<Point>& marks,
                                  const std::vector<Point>& digits) const {
    // The digit's box about its centre, a mark's radius added round it.
    const double halfWidth = 0.36 * size + radius(), halfHeight = 0.4 * size + radius();
    // Scale 1 tests a mark against the digit's box, scale 2 one digit's box against another's. For
    // size 24 and radius 2.6 the halves are 11.24 and 12.2: a mark nearer than both is covered,
    // and two digits must be at least 22.48 apart across or 24.4 down.
    const auto overlaps = [&](Point a, Point b, double scale) {
      return std::abs(a.x - b.x) < scale * halfWidth && std::abs(a.y - b.y) < scale * halfHeight;
    };
    std::optional<Point> best;
    double bestCost = std::numeric_limits<double>::max();
    // 17 by 17 centres, a quarter of the size apart, reach two sizes each way: 48 for a digit of
    // 24.
    const double step = size / 4;
    for (int row = -8; row <= 8; ++row) {
      for (int column = -8; column <= 8; ++column) {
        const Point centre{middle.x + column * step, middle.y + row * step};
        const bool clear = inFrame(centre, size / 2) &&
                           std::none_of(digits.begin(), digits.end(),
                                        [&](Point other) { return overlaps(other, centre, 2); });
        if (!clear) continue;
        const auto covered = std::count_if(marks.begin(), marks.end(),
                                           [&](Point mark) { return overlaps(mark, centre, 1); });
        // The farthest centre, for a digit of 44, is about 124 away, so one mark fewer always
        // outweighs distance. Distance decides only between places that cover equally many.
        const double cost = 1000.0 * static_cast<double>(covered) +
                            std::hypot(centre.x - middle.x, centre.y - middle.y);
        // Strictly less, so of two equal places the first in the scan stays.
        if (cost < bestCost) {
          bestCost = cost;
          best = centre;
        }
      }
    }
    return best;
  }

  // Grows with the square root of the map's scale, so marks swell more slowly than the distances
  // between them. A scale of 0.62 or less gives 2.6, 1.24 gives about 3.7, and from about 1.86 on
  // it stays at 4.5.
  double radius() const {
    return std::clamp(markRadius * std::sqrt(frame_.scale() / 0.62), markRadius, largestMarkRadius);
  }

  // The needed ones last, on top: where they are is what the map is for.
  void marks() {
    const double r = radius();
    // One pass over the list for each state, as later items lie over earlier ones. A single pass
    // would stack overlapping marks by their place in the list.
    for (const MapState state : {MapState::confirmed, MapState::worked, MapState::needed}) {
      for (const MapMunicipality& municipality : municipalities_) {
        const GeoPoint* place = placeOf(data_, municipality);
        if (municipality.state != state || place == nullptr) continue;
        const Point centre = frame_.place(*place);
        // Marks are given no clip as the land is, so one that would cross the border is left out
        // whole. On a district's map this also drops the neighbours beyond the frame.
        if (!inFrame(centre, r)) continue;
        Mark mark = stateMark(state, centre, r);
        mark.title = municipality.code + " " + municipality.name;
        add(std::move(mark));
      }
    }
  }

  // The frame's width divided by the scale is its kilometres, and the bar's kilometres times the
  // scale its length on the page: 400 wide at a scale of 1 gives a bar of 50 km, 50 long.
  void scaleBar() {
    const Rect& f = frame_.frame();
    const double kilometres = scaleBarKilometres(f.width / frame_.scale());
    const double length = kilometres * frame_.scale();
    const double x = f.x + 10, y = f.y + f.height - 12;
    Line bar;
    bar.from = {x, y};
    bar.to = {x + length, y};
    bar.colour = ink;
    bar.width = 1.2;
    add(bar);
    for (const double end : {x, x + length / 2, x + length}) {
      Line tick;
      tick.from = {end, y - 3};
      tick.to = {end, y};
      tick.colour = ink;
      tick.width = 0.8;
      add(tick);
    }
    char number[16];
    // %g writes a whole length without decimals, and its six significant digits at most fit the
    // buffer.
    std::snprintf(number, sizeof number, "%g", kilometres);
    add(label({x + length + 4, y + 2.5}, runtime::fill(words_.kilometres, {number}), smallSize));
  }

  // Writes one row and moves the caller's y to the next, 14.5 down. The kind that stateMark sets
  // is cleared, so the sample does not pass for a municipality's mark.
  void legendRow(double x, double& y, MapState state, const std::string& text) {
    Mark mark = stateMark(state, {x + 4, y - 3}, 3.2);
    mark.kind.clear();
    add(std::move(mark));
    add(label({x + 13, y}, text, textSize));
    y += textSize + 6;
  }

  void side() {
    const double x = request_.width - margin - sideWidth, right = request_.width - margin;
    // The column starts level with the top of the map's frame; each part below leaves y where the
    // next begins.
    double y = frame_.frame().y + textSize;
    legendRow(x, y, MapState::confirmed, words_.confirmed);
    if (!request_.confirmedOnly) legendRow(x, y, MapState::worked, words_.worked);
    legendRow(x, y, MapState::needed, words_.needed);

    y += 10;
    add(label({right, y}, words_.totalsHeading, smallSize, grey, Anchor::end));
    y += textSize + 4;
    for (std::size_t index = 0; index < loading::districtCount; ++index) {
      const char digit = loading::districtDigit(index);
      const MapTotals totals = mapTotals(municipalities_, digit);
      // A district with no municipalities in the list, such as one not loaded, gets no row.
      if (totals.total == 0) continue;
      add(label({x, y}, runtime::fill(words_.district, {std::string(1, digit)}), textSize));
      add(label({right, y}, totalsText(totals), textSize, ink, Anchor::end));
      y += textSize + 4;
    }
    if (request_.countryTotals) {
      Line line;
      // By now y is one row past the last district, so the rule is lifted back by nearly the
      // text's height to lie between that row and the country's.
      line.from = {x, y - textSize + 1};
      line.to = {right, y - textSize + 1};
      line.colour = rule;
      line.width = 0.5;
      add(line);
      y += 2;
      add(label({x, y}, words_.country, textSize, ink, Anchor::start, true));
      add(label({right, y}, totalsText(mapTotals(municipalities_)), textSize, ink, Anchor::end,
                true));
      y += textSize + 4;
    }
    unplaced(x, y + 12);
  }

  // The municipalities whose code has no point, so that none is lost from the map.
  void unplaced(double x, double y) {
    // Pointers into the caller's list, in its order; nothing is copied.
    std::vector<const MapMunicipality*> missing;
    for (const MapMunicipality& municipality : municipalities_) {
      if (placeOf(data_, municipality) == nullptr) missing.push_back(&municipality);
    }
    if (missing.empty()) return;
    const double bottom = frame_.frame().y + frame_.frame().height;
    const double step = textSize + 4;
    for (const std::string& line : wrapped(words_.unplaced, textSize, sideWidth)) {
      add(label({x, y}, line, textSize, ink, Anchor::start, true));
      y += step;
    }
    // The rows left above the frame's bottom. The heading may have passed the bottom already: the
    // negative number is raised to 0 before it becomes unsigned, where it would not fit.
    const auto room = static_cast<std::size_t>(std::max(0.0, (bottom - y) / step));
    // If not all fit, one row is kept for the line that counts the rest. With room for 5 and 8
    // missing, 4 are listed and the line says 4 more. With no room none is listed, but the line is
    // still written.
    const std::size_t shown = missing.size() <= room ? missing.size() : room == 0 ? 0 : room - 1;
    for (std::size_t i = 0; i < shown; ++i) {
      const MapMunicipality& municipality = *missing[i];
      Mark mark = stateMark(municipality.state, {x + 4, y - 3}, 3);
      mark.title = municipality.code + " " + municipality.name;
      add(std::move(mark));
      Label text = label({x + 12, y}, municipality.code + " " + municipality.name, textSize);
      text.maxWidth = sideWidth - 12;
      add(text);
      y += step;
    }
    if (shown < missing.size())
      add(label({x, y}, words_.unplacedMore(missing.size() - shown), textSize, grey));
  }

  void attribution() {
    const double width = request_.width - 2 * margin;
    const std::vector<std::string> lines = wrapped(words_.attribution, smallSize, width);
    // Set from the bottom up: the last line has a fixed place and each further one starts the
    // block 8.5 higher. On a page 595 high two lines stand at 565 and 573.5.
    double y = request_.height - margin + smallSize -
               static_cast<double>(lines.size() - 1) * (smallSize + 2);
    for (const std::string& line : lines) {
      add(label({margin, y}, line, smallSize, grey));
      y += smallSize + 2;
    }
  }

  const std::vector<MapMunicipality>& municipalities_;
  const loading::MapData& data_;
  const MapRequest& request_;
  const MapWords& words_;
  MapFrame frame_;
  Drawing drawing_;
};

}  // namespace

// Flattens the loaded districts into one list, district by district, with the text turned into
// UTF-8 for the labels. The list order is also the order of marks within a state and of the
// unplaced ones.
std::vector<MapMunicipality> mapMunicipalities(const std::vector<loading::District>& districts) {
  std::vector<MapMunicipality> out;
  for (const loading::District& district : districts) {
    for (const runtime::Text& entry : district.municipalities) {
      // The terminator ends the district's entries: what follows it is not read.
      if (entry == loading::terminator) break;
      const loading::LogSlot* slot = matchOf(district.log, entry);
      MapMunicipality& municipality = out.emplace_back();
      municipality.district = district.digit;
      municipality.code = utf8(loading::fieldOf(entry, loading::municipalityEntry::number));
      municipality.name = utf8(runtime::mid(entry, loading::municipalityEntry::nameStart));
      // No match means needed; the slot's confirmed flag is looked at only after that test, as the
      // pointer may be null.
      municipality.state = slot == nullptr   ? MapState::needed
                           : slot->confirmed ? MapState::confirmed
                                             : MapState::worked;
    }
  }
  return out;
}

// Without a district the whole list is counted. A confirmed municipality is worked as well: one of
// each state gives worked 2, confirmed 1, total 3.
MapTotals mapTotals(const std::vector<MapMunicipality>& municipalities,
                    std::optional<char> district) {
  MapTotals totals;
  for (const MapMunicipality& municipality : municipalities) {
    if (district && municipality.district != *district) continue;
    ++totals.total;
    totals.worked += municipality.state != MapState::needed;
    totals.confirmed += municipality.state == MapState::confirmed;
  }
  return totals;
}

MapFrame::MapFrame(const Rect& frame, const std::vector<GeoPoint>& shown) : frame_(frame) {
  // The limits start inside out, so the first point sets all four of them.
  double west = std::numeric_limits<double>::max(), east = -west;
  double south = west, north = -west;
  for (const GeoPoint& point : shown) {
    const Projected p = project(point);
    west = std::min(west, p.east);
    east = std::max(east, p.east);
    south = std::min(south, p.north);
    north = std::max(north, p.north);
  }
  // Without points the limits would still be inside out; a single spot at zero keeps the sums
  // below finite, and the padding and the smallest extent give it a size.
  if (shown.empty()) west = east = south = north = 0;
  // A little sea round the land, and never a frame narrower than 60 km.
  const double pad = std::max(8.0, 0.04 * std::max(east - west, north - south));
  // Padding is in kilometres, on each side: 8 up to an extent of 200, then 4 per cent, so 44 for
  // 1100.
  west -= pad, east += pad, south -= pad, north += pad;
  const double across = std::max(east - west, 60.0), down = std::max(north - south, 60.0);
  // The smaller of the two scales, so that the extent fits both ways without distortion. In a
  // frame of 400 by 600 an extent of 200 by 400 allows 2 and 1.5; 1.5 is taken, and the width then
  // shows about 267 km.
  scale_ = std::min(frame.width / across, frame.height / down);
  // Centred both ways in the frame.
  east0_ = (west + east) / 2 - frame.width / scale_ / 2;
  // This is the north value of the frame's top edge, hence the plus where the west edge has a
  // minus: the page counts down from the top.
  north0_ = (south + north) / 2 + frame.height / scale_ / 2;
}

// North is turned round because y grows downwards. Nothing is cut here: a point beyond the frame
// gets a place outside it, and callers test with inFrame or set a clip.
Point MapFrame::place(const GeoPoint& point) const {
  const Projected p = project(point);
  return {frame_.x + (p.east - east0_) * scale_, frame_.y + (north0_ - p.north) * scale_};
}

MapFrame mapFrameFor(const std::vector<MapMunicipality>& municipalities,
                     const loading::MapData& data, const MapRequest& request) {
  // The heading's room: 65 without filters and 11.5 more for each, so two filters put the top at
  // 88.
  const double top =
      margin + titleSize + 13 + 8 + static_cast<double>(request.filters.size()) * (textSize + 3);
  // Room below for the attribution's two lines.
  const double bottom = request.height - margin - 2 * (smallSize + 2) - 6;
  // The side column and a gap of 12 come off the width: a page 600 wide leaves 382, so the frame
  // ends at 410 and the column starts at 422.
  const Rect frame{margin, top, request.width - 2 * margin - sideWidth - 12, bottom - top};
  std::vector<GeoPoint> shown;
  for (const MapMunicipality& municipality : municipalities) {
    if (request.district && municipality.district != *request.district) continue;
    if (const GeoPoint* place = placeOf(data, municipality)) shown.push_back(*place);
  }
  // The country's map takes in the outline too, so that coasts without a municipality's point are
  // not cut off. A district with no known points falls back to the same view.
  if (!request.district || shown.empty()) {
    for (const std::vector<GeoPoint>& ring : data.outline)
      shown.insert(shown.end(), ring.begin(), ring.end());
  }
  return MapFrame(frame, shown);
}

Drawing drawMap(const std::vector<MapMunicipality>& municipalities, const loading::MapData& data,
                const MapRequest& request, const MapWords& words) {
  return MapPage(municipalities, data, request, words).draw();
}

// The one place that decides how a state looks, so the map, the legend and the unplaced list
// agree. The radius is nominal: each state adjusts it so that the three look alike in size.
Mark stateMark(MapState state, Point centre, double radius) {
  Mark mark;
  mark.centre = centre;
  mark.strokeWidth = 0.5;
  switch (state) {
    case MapState::confirmed:
      mark.kind = "confirmed";
      mark.radius = radius;
      mark.fill = confirmedFill;
      mark.stroke = confirmedStroke;
      break;
    case MapState::worked:
      mark.kind = "worked";
      mark.shape = MarkShape::diamond;
      // A diamond of the same width looks smaller than a disc.
      mark.radius = radius * 1.25;
      mark.fill = workedFill;
      mark.stroke = workedStroke;
      break;
    case MapState::needed:
      mark.kind = "needed";
      // A little smaller, with the heavier line below: the pale fill needs a clear edge to stand
      // out from the land.
      mark.radius = radius * 0.9;
      mark.fill = neededFill;
      mark.stroke = neededStroke;
      mark.strokeWidth = 0.7;
      break;
  }
  return mark;
}

}  // namespace kunnat::reports
