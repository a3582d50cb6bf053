// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/map_words.hpp"

#include "runtime/text/messages.hpp"

namespace kunnat::reports {

using runtime::tr;

MapWords mapWords(const std::function<std::string(std::string_view)>& toUtf8) {
  MapWords words;
  words.confirmed = toUtf8(tr("Confirmed"));
  words.worked = toUtf8(tr("Worked, not confirmed"));
  words.needed = toUtf8(tr("Needed"));
  // The %s goes through translation and conversion untouched; the number is filled in later.
  words.district = toUtf8(tr("District %s"));
  words.country = toUtf8(tr("Whole country"));
  words.totalsHeading = toUtf8(tr("worked / confirmed / total"));
  words.districtTitle = toUtf8(tr("District %s"));
  words.unplaced = toUtf8(tr("Not on the map (no point for the code):"));
  // Captured by value, because this function outlives the call and a reference to the parameter
  // would dangle. The count picks the plural form and fills it before conversion, so the lookup
  // happens at each call, not here.
  words.unplacedMore = [toUtf8](unsigned long count) {
    return toUtf8(runtime::fill(runtime::trn("... and %s more", "... and %s more", count),
                                {std::to_string(count)}));
  };
  words.kilometres = toUtf8(tr("%s km"));
  // The adjacent literals join into one gettext key, so changing any character loses the existing
  // translations.
  words.attribution = toUtf8(
      tr("Municipality points contain data from GeoNames (geonames.org), licensed under CC BY 4.0 "
         "(and CC BY 3.0); selected, matched to the ADIF codes, rounded, and 8 points moved for "
         "display. Outline: Made with Natural Earth."));
  return words;
}

}  // namespace kunnat::reports
