// SPDX-License-Identifier: GPL-3.0-or-later
// The map's data files: the shipped ones whole and where they should be, and every way a file can
// be wrong told with its line.
#include "loading/map_data.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/fakes.hpp"

namespace kunnat::loading {
namespace {

// Runs the map data parsers over the shipped files, over short faulty texts and over files held in
// memory. The shipped files are read in binary, so the parser meets their line ends as stored, and
// the places are compared with the municipality table row by row. A file that cannot be opened
// reads as an empty text, which the place parser refuses for want of a header.
std::string shipped(const char* name) {
  std::ifstream file(std::string(KUNNAT_EXAMPLES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(MapData, TheShippedFilesHaveAPointInFinlandForEveryValidCode) {
  const MunicipalityPlaces places = parsePlaces(shipped("municipality-places.tsv"));
  std::ifstream table(KUNNAT_MUNICIPALITY_TABLE);
  std::string line;
  std::getline(table, line);  // the header
  int valid = 0;
  while (std::getline(table, line)) {
    const std::string code = line.substr(0, 3);
    const bool deleted = line.ends_with("\ttrue");
    // A place sits at the index its code spells, 001 at 1, so the table's code leads straight to
    // it.
    const std::optional<GeoPoint>& place = places[static_cast<std::size_t>(*codeNumber(code))];
    // Holds both ways: a deleted code with a point fails as well as a valid code without one.
    EXPECT_EQ(place.has_value(), !deleted) << code;
    if (!place) continue;
    ++valid;
    // The two ranges do not overlap, so a point with its latitude and longitude swapped fails
    // here.
    EXPECT_TRUE(place->latitude > 59.5 && place->latitude < 70.1) << code;
    EXPECT_TRUE(place->longitude > 19.0 && place->longitude < 31.6) << code;
  }
  // An unread table would run the loop no times and fail nothing above; the count catches that.
  EXPECT_EQ(valid, 446);
  const Outline outline = parseOutline(shipped("finland-outline.tsv"));
  EXPECT_EQ(outline.size(), 57u);
  std::size_t points = 0;
  for (const auto& ring : outline) points += ring.size();
  EXPECT_EQ(points, 2000u);
}

TEST(MapData, AFaultyFileIsToldWithItsLine) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"", "no header row"},
      {"code\tlat\n001\t60\n", "the header has no column 'lon'"},
      {"code\tname\tlat\tlon\n001\tA\t60.5\t20\n\n002\tB\t60,5\t21\n",
       "line 4: '60,5' is not a latitude of the map (50 to 75)"},
      {"code\tlat\tlon\n001\t-33.9\t18.4\n",
       "line 2: '-33.9' is not a latitude of the map (50 to 75)"},
      {"code\tlat\tlon\n001\t60\t115\n", "line 2: '115' is not a longitude of the map (0 to 50)"},
      {"code\tlat\tlon\n001\t60\tnan\n", "line 2: 'nan' is not a longitude of the map (0 to 50)"},
      {"code\tlat\tlon\n01\t60\t20\n", "line 2: '01' is not a three-digit code"},
      {"code\tlat\tlon\n001\t60\t20\r\n001\t61\t21\r\n", "line 3: code 001 is given twice"},
      {"code\tlat\tlon\n001\t60\n", "line 2: too few fields"},
  };
  // Lines are counted with the header and blank ones: in the third case the header is 1, code 001
  // is 2, the blank is 3, and '60,5' stands in 4.
  for (const Case& c : cases) {
    try {
      parsePlaces(c.text);
      ADD_FAILURE() << c.text;
    } catch (const MapDataFault& fault) {
      EXPECT_STREQ(fault.what(), c.fault) << c.text;
    }
  }
  EXPECT_THROW(parseOutline("ring\tlon\tlat\n0\t20\t95\n"), MapDataFault);
}

TEST(MapData, TheOutlineKeepsItsRingsApartInTheOrderMet) {
  // Ring 7 is met first and becomes outline[0]; its last row comes after ring 3 yet still joins
  // it, so it holds longitudes 20, 21 and 23.
  const Outline outline =
      parseOutline("ring\tlon\tlat\n7\t20\t60\n7\t21\t60\n3\t22\t61\n7\t23\t62\n");
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_EQ(outline[0].size(), 3u);
  EXPECT_DOUBLE_EQ(outline[0][2].longitude, 23);
  EXPECT_DOUBLE_EQ(outline[1][0].latitude, 61);
}

TEST(MapData, AFileThatIsMissingOrWrongIsNamed) {
  support::MemoryFiles files;
  files.folders = {".", "/usr/share/kunnat"};
  try {
    loadMapData(files);
    ADD_FAILURE();
  } catch (const MapDataFault& fault) {
    EXPECT_STREQ(fault.what(), "municipality-places.tsv: not found in ., /usr/share/kunnat");
  }
  // With the places now readable, the fault told is the outline's, and it carries that file's
  // name.
  files.write("municipality-places.tsv", "code\tlat\tlon\n001\t60\t20\n");
  files.write("finland-outline.tsv", "ring\tlon\n");
  try {
    loadMapData(files);
    ADD_FAILURE();
  } catch (const MapDataFault& fault) {
    EXPECT_STREQ(fault.what(), "finland-outline.tsv: the header has no column 'lat'");
  }
  files.write("finland-outline.tsv", "ring\tlon\tlat\n0\t20\t60\n");
  const MapData data = loadMapData(files);
  EXPECT_TRUE(data.places[1].has_value());
  EXPECT_EQ(data.outline.size(), 1u);
}

}  // namespace
}  // namespace kunnat::loading
