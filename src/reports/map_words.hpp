// SPDX-License-Identifier: GPL-3.0-or-later
// The map's own words, in the user's language: the legend, the totals' headings, the side list,
// the scale and the data's attribution. They come through gettext in the locale's encoding, and the
// map needs UTF-8, so the caller says how to convert.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kunnat::reports {

struct MapWords {
  std::string confirmed, worked, needed;  // the legend
  std::string district;                   // "District %s", a totals row
  std::string country;                    // the country's totals row
  std::string totalsHeading;              // "worked / confirmed / total"
  std::string districtTitle;              // "District %s", under the title of a district's map
  std::string unplaced;                   // the heading of the side list
  std::function<std::string(unsigned long)> unplacedMore;  // "... and 3 more"
  std::string kilometres;                                  // "%s km"
  std::string attribution;  // the data's sources, as their licences ask
};

// Every word through gettext, each then made UTF-8 by toUtf8.
MapWords mapWords(const std::function<std::string(std::string_view)>& toUtf8);

}  // namespace kunnat::reports
