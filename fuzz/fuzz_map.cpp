// SPDX-License-Identifier: GPL-3.0-or-later
// The map's data files over arbitrary bytes, and the page drawn from whatever they give. Besides
// what the sanitizers catch: a file is refused only as MapDataFault; CR LF line ends read as LF
// ones do; every mark of the page is at a finite point, and the SVG holds every one with its
// title, no "nan" or "inf" anywhere and no control byte but the line ends.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "loading/map_data.hpp"
#include "reports/map_layout.hpp"
#include "runtime/drawing/svg_drawing.hpp"

namespace {

using kunnat::loading::MapData;
using kunnat::loading::MapDataFault;

std::string withCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool samePlaces(const kunnat::loading::MunicipalityPlaces& a,
                const kunnat::loading::MunicipalityPlaces& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].has_value() != b[i].has_value()) return false;
    if (a[i] && (a[i]->latitude != b[i]->latitude || a[i]->longitude != b[i]->longitude)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The places, then after the first NUL the outline.
  const std::size_t nul = bytes.find('\0');
  const std::string_view placesText = bytes.substr(0, nul);
  const std::string_view outlineText =
      nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
  MapData map;
  try {
    map.places = kunnat::loading::parsePlaces(placesText);
    if (placesText.find('\r') == std::string_view::npos &&
        !samePlaces(map.places, kunnat::loading::parsePlaces(withCrLf(placesText)))) {
      std::abort();
    }
  } catch (const MapDataFault&) {
    map.places = {};
  }
  try {
    map.outline = kunnat::loading::parseOutline(outlineText);
  } catch (const MapDataFault&) {
    map.outline.clear();
  }

  std::vector<kunnat::reports::MapMunicipality> municipalities;
  for (std::size_t code = 0; code < map.places.size(); ++code) {
    if (!map.places[code]) continue;
    const std::string text = std::to_string(1000 + code).substr(1);
    municipalities.push_back(
        {text[0], text, "Kunta <" + text + ">", static_cast<kunnat::reports::MapState>(code % 3)});
  }
  const kunnat::reports::MapWords words =
      kunnat::reports::mapWords([](std::string_view text) { return std::string(text); });
  const kunnat::runtime::Drawing page =
      kunnat::reports::drawMap(municipalities, map, kunnat::reports::MapRequest(), words);
  std::size_t marks = 0;
  for (const kunnat::runtime::DrawingItem& item : page.items) {
    const auto* mark = std::get_if<kunnat::runtime::Mark>(&item);
    if (mark == nullptr || mark->title.empty()) continue;
    ++marks;
    if (!std::isfinite(mark->centre.x) || !std::isfinite(mark->centre.y)) std::abort();
  }
  if (marks != municipalities.size()) std::abort();
  const std::string svg = kunnat::runtime::svgOf(page);
  // The markup alone, without the texts between its tags: a number is never "nan" or "inf".
  std::string markup;
  bool inTag = false;
  for (const char c : svg) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') std::abort();
    if (c == '<') inTag = true;
    if (inTag) markup += c;
    if (c == '>') inTag = false;
  }
  if (markup.find("nan") != std::string::npos || markup.find("inf") != std::string::npos) {
    std::abort();
  }
  return 0;
}
