// SPDX-License-Identifier: GPL-3.0-or-later
// The map's page from tables in memory: the state of each municipality, where its mark goes, the
// totals, the side list for a code with no point, a district drawn larger, and marks that stay
// apart in black and white.
#include "reports/map_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "reports/district.hpp"
#include "reports/map_projection.hpp"

namespace kunnat::support {
namespace {

using reports::MapMunicipality;
using reports::MapState;

// Starts from the empty district and adds the records one by one. Each record finds its slot by
// the municipality number it carries, and its flag goes to count as the last argument. An entry
// that no record names keeps its slot uncounted, which is how a test gets a municipality still
// needed.
loading::District districtOf(char digit, const std::vector<Text>& entries,
                             const std::vector<std::pair<Text, bool>>& records) {
  loading::District district = emptyDistrict(digit, entries);
  for (const auto& [record, confirmed] : records) {
    loading::LogSlot* s = district.log.slotFor(loading::recordNumber(record));
    // slotFor gives null for a number that is not among the entries, so such a record is skipped.
    if (s) {
      district.log.count(*s, {}, -1, confirmed);
      loading::LogTable::place(*s, record);
    }
  }
  return district;
}

// Every contact is alike except for the municipality number, so a difference in state between two
// municipalities can come only from the confirmed flag or from having no record.
Text contact(const char* number) {
  return logLine("010124", "1200", "OH9AAA", "59", "59", "7", "SSB", number);
}

// Utsjoki confirmed, Inari worked, Kittilä needed, and a municipality of the user's own whose code
// has no point.
std::vector<MapMunicipality> lapland() {
  std::vector<loading::District> districts;
  // The tests index the result in this order, 0 to 3, so a new entry belongs at the end. The
  // name's \x84 is a single byte here and is expected as the two bytes \xc3\xa4 once
  // mapMunicipalities has run.
  districts.push_back(districtOf('9', {"922Utsjoki", "902Inari", "907Kittil\x84", "9X1Oma kunta"},
                                 {{contact("922"), true}, {contact("902"), false}}));
  return reports::mapMunicipalities(districts);
}

loading::MapData laplandData() {
  loading::MapData data;
  // Places are indexed by the numeric code, and 9X1 gets none here.
  data.places[922] = loading::GeoPoint{69.9086, 27.0284};
  data.places[902] = loading::GeoPoint{68.9060, 27.0288};
  data.places[907] = loading::GeoPoint{67.6647, 24.8936};
  // One coarse ring of five corners, latitude first. It reaches south to 59.8 while the three
  // points stop at 67.66, so a frame for the whole country has to be much larger than one for the
  // district.
  data.outline = {{{70.1, 27.0}, {68.5, 20.5}, {59.8, 22.0}, {60.5, 27.8}, {62.9, 31.6}}};
  return data;
}

reports::MapWords words() {
  // The translation hands each text back unchanged, so the tests can compare labels with the
  // untranslated wording.
  return reports::mapWords([](std::string_view text) { return std::string(text); });
}

// Keeps only marks that carry a title, in drawing order. The tests rely on both: they count one
// titled mark per municipality, and a later mark lies on top of an earlier one.
std::vector<runtime::Mark> marksOf(const runtime::Drawing& drawing) {
  std::vector<runtime::Mark> marks;
  for (const runtime::DrawingItem& item : drawing.items) {
    if (const auto* mark = std::get_if<runtime::Mark>(&item); mark && !mark->title.empty()) {
      marks.push_back(*mark);
    }
  }
  return marks;
}

// The whole text must match. A label of which only the beginning is known needs its own search, as
// the side list's heading does below.
bool hasLabel(const runtime::Drawing& drawing, const std::string& text) {
  for (const runtime::DrawingItem& item : drawing.items) {
    if (const auto* label = std::get_if<runtime::Label>(&item); label && label->text == text) {
      return true;
    }
  }
  return false;
}

TEST(MapLayout, EachMunicipalityHasItsStateAndTheTotalsCountThem) {
  const std::vector<MapMunicipality> municipalities = lapland();
  ASSERT_EQ(municipalities.size(), 4u);
  EXPECT_EQ(municipalities[0].state, MapState::confirmed);
  EXPECT_EQ(municipalities[1].state, MapState::worked);
  EXPECT_EQ(municipalities[2].state, MapState::needed);
  EXPECT_EQ(municipalities[2].name, "Kittil\xc3\xa4");
  EXPECT_EQ(municipalities[3].code, "9X1");
  const reports::MapTotals totals = reports::mapTotals(municipalities, '9');
  // A confirmed municipality counts as worked too: Utsjoki and Inari make 2, of which Utsjoki
  // alone is confirmed. The total of 4 includes 9X1, though it has no point.
  EXPECT_EQ(totals.worked, 2);
  EXPECT_EQ(totals.confirmed, 1);
  EXPECT_EQ(totals.total, 4);
  EXPECT_EQ(reports::mapTotals(municipalities, '8').total, 0);

  const runtime::Drawing page =
      reports::drawMap(municipalities, laplandData(), reports::MapRequest(), words());
  EXPECT_TRUE(hasLabel(page, "District 9"));
  // Worked, confirmed and total, in that order.
  EXPECT_TRUE(hasLabel(page, "2 / 1 / 4"));
  EXPECT_TRUE(hasLabel(page, "Whole country"));
  EXPECT_TRUE(hasLabel(page, words().worked));

  // Where only confirmed contacts count, nothing can be worked and not confirmed.
  reports::MapRequest confirmedOnly;
  confirmedOnly.confirmedOnly = true;
  // The same municipalities go in, Inari still in the worked state, so it is the request alone
  // that removes the label.
  EXPECT_FALSE(hasLabel(reports::drawMap(municipalities, laplandData(), confirmedOnly, words()),
                        words().worked));
}

TEST(MapLayout, EveryMarkIsAtItsPointAndACodeWithoutOneIsListedBeside) {
  const std::vector<MapMunicipality> municipalities = lapland();
  const loading::MapData data = laplandData();
  const reports::MapRequest request;
  const runtime::Drawing page = reports::drawMap(municipalities, data, request, words());
  // Built from the same municipalities, data and request as the page. With any of them different,
  // the frame could place Utsjoki elsewhere than the page did.
  const reports::MapFrame frame = reports::mapFrameFor(municipalities, data, request);
  const std::vector<runtime::Mark> marks = marksOf(page);
  ASSERT_EQ(marks.size(), 4u);
  // The needed one last, on top; the one without a point in the side list, outside the frame.
  EXPECT_EQ(marks[0].title, "922 Utsjoki");
  EXPECT_EQ(marks[0].kind, "confirmed");
  EXPECT_EQ(marks[1].kind, "worked");
  EXPECT_EQ(marks[2].title, "907 Kittil\xc3\xa4");
  EXPECT_EQ(marks[2].kind, "needed");
  const runtime::Point utsjoki = frame.place(*data.places[922]);
  EXPECT_DOUBLE_EQ(marks[0].centre.x, utsjoki.x);
  EXPECT_DOUBLE_EQ(marks[0].centre.y, utsjoki.y);
  EXPECT_EQ(marks[3].title, "9X1 Oma kunta");
  // Beyond the right edge of the frame, so the mark cannot be taken for a place on the map.
  EXPECT_GT(marks[3].centre.x, frame.frame().x + frame.frame().width);
  EXPECT_TRUE(hasLabel(page, "9X1 Oma kunta"));
  const bool heading = std::any_of(page.items.begin(), page.items.end(), [](const auto& item) {
    const auto* label = std::get_if<runtime::Label>(&item);
    return label && label->text.starts_with("Not on the map");
  });
  EXPECT_TRUE(heading);
}

TEST(MapLayout, TheProjectionKeepsFinlandsShape) {
  // Distances as on the ground (the great circle), within half a per cent, across the country
  // both ways: Helsinki to Utsjoki, Vaasa to Joensuu, Mariehamn to Ilomantsi.
  const auto ground = [](loading::GeoPoint a, loading::GeoPoint b) {
    // The haversine formula on a sphere of radius 6371 km. h is the squared sine of half the angle
    // between the points, so the distance is twice the radius times the arcsine of its root.
    const double radian = std::numbers::pi / 180;
    const double h = std::pow(std::sin((b.latitude - a.latitude) * radian / 2), 2) +
                     std::cos(a.latitude * radian) * std::cos(b.latitude * radian) *
                         std::pow(std::sin((b.longitude - a.longitude) * radian / 2), 2);
    return 2 * 6371 * std::asin(std::sqrt(h));
  };
  const auto mapped = [](loading::GeoPoint a, loading::GeoPoint b) {
    const reports::Projected p = reports::project(a), q = reports::project(b);
    return std::hypot(p.east - q.east, p.north - q.north);
  };
  const std::pair<loading::GeoPoint, loading::GeoPoint> pairs[] = {
      {{60.1699, 24.9384}, {69.9086, 27.0284}},
      {{63.0960, 21.6158}, {62.6010, 29.7636}},
      {{60.0973, 19.9348}, {62.6667, 30.9333}},
  };
  for (const auto& [a, b] : pairs) {
    // The ratio is near 1 only if project also works in kilometres. For two points 1000 km apart,
    // the map may be off by up to 5 km.
    EXPECT_NEAR(mapped(a, b) / ground(a, b), 1, 0.005) << a.latitude << " " << b.latitude;
  }
  // North is up, east is right.
  const loading::MapData data = laplandData();
  const reports::MapFrame frame = reports::mapFrameFor(lapland(), data, reports::MapRequest());
  // y grows down the page, so Utsjoki at 69.9 degrees north has a smaller y than Kittilä at 67.7.
  EXPECT_LT(frame.place(*data.places[922]).y, frame.place(*data.places[907]).y);
  EXPECT_GT(frame.place(*data.places[922]).x, frame.place(*data.places[907]).x);
}

TEST(MapLayout, ADistrictAloneIsDrawnLargerWithoutTheCountrysTotals) {
  const std::vector<MapMunicipality> municipalities = lapland();
  const loading::MapData data = laplandData();
  reports::MapRequest request;
  // Taken while the request still has its defaults; the lines below turn the same request into one
  // for district 9.
  const double country = reports::mapFrameFor(municipalities, data, request).scale();
  request.district = '9';
  request.countryTotals = false;
  const reports::MapFrame frame = reports::mapFrameFor(municipalities, data, request);
  EXPECT_GT(frame.scale(), 2 * country);
  const runtime::Drawing page = reports::drawMap(municipalities, data, request, words());
  EXPECT_FALSE(hasLabel(page, "Whole country"));
  for (const runtime::Mark& mark : marksOf(page)) {
    // 9X1 stands in the side list, outside the frame by design, so the bounds below do not apply
    // to it.
    if (mark.title.starts_with("9X")) continue;
    const runtime::Rect& f = frame.frame();
    EXPECT_TRUE(mark.centre.x > f.x && mark.centre.x < f.x + f.width) << mark.title;
    EXPECT_TRUE(mark.centre.y > f.y && mark.centre.y < f.y + f.height) << mark.title;
  }
}

TEST(MapLayout, TheThreeStatesStayApartInBlackAndWhite) {
  const auto lightness = [](const runtime::Colour& c) {
    // The weights add up to 1, so the result runs from 0 for black to 1 for white. Pure green, for
    // example, gives 0.587.
    return (0.299 * c.red + 0.587 * c.green + 0.114 * c.blue) / 255;
  };
  const runtime::Mark confirmed = reports::stateMark(MapState::confirmed, {}, 3);
  const runtime::Mark worked = reports::stateMark(MapState::worked, {}, 3);
  const runtime::Mark needed = reports::stateMark(MapState::needed, {}, 3);
  // A dark disc, a diamond, a light disc with a dark outline.
  EXPECT_LT(lightness(confirmed.fill), 0.45);
  EXPECT_EQ(worked.shape, runtime::MarkShape::diamond);
  EXPECT_NE(confirmed.shape, worked.shape);
  EXPECT_GT(lightness(needed.fill), 0.8);
  EXPECT_LT(lightness(needed.stroke), 0.4);
  // Shape already tells these two apart; the fills must differ as well. With a confirmed fill at
  // 0.30, the worked one has to be above 0.45.
  EXPECT_GT(lightness(worked.fill) - lightness(confirmed.fill), 0.15);
}

}  // namespace
}  // namespace kunnat::support
