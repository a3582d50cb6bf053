// SPDX-License-Identifier: GPL-3.0-or-later
// The contact filter: which contacts each kind of list lets through, and the values it refuses.
#include "runtime/contacts/contact_filter.hpp"

#include <gtest/gtest.h>

#include "runtime/contacts/bands.hpp"

namespace kunnat::runtime {
namespace {

// Each list is parsed from text into a field of a ContactFilter, and passes() then judges a
// contact given as band, mode, submode, day and station. A mode list may name a group such as
// phone or digital, a mode or a submode, and FT4 is found whether it stands as the mode or as the
// submode of MFSK.
TEST(ContactFilter, EachListLetsThroughTheContactsItNames) {
  const std::optional<std::size_t> m80 = bandNamed("80m"), m20 = bandNamed("20M");
  const struct {
    const char* list;
    std::string_view mode, submode;
    bool passes;
  } modes[] = {
      {"phone", "SSB", "USB", true},     {"phone", "DIGITALVOICE", "C4FM", true},
      {"phone", "USB", "", true},        {"digital", "MFSK", "FT4", true},
      {"digital", "CW", "", false},      {"cw", "CW", "PCW", true},
      {"MFSK", "FT4", "", true},         {"FT4", "MFSK", "FT4", true},
      {"FT4", "MFSK", "JS8", false},     {"olivia 8/250", "OLIVIA", "OLIVIA 8/250", true},
      {"SSB,FT8", "FT8", "", true},      {"digital", "", "", false},
      {"digital", "UNKNOWN", "", false},
  };
  for (const auto& c : modes) {
    ContactFilter filter;
    filter.modes = *modesFrom(c.list);
    // The band and the day are filled in but must not matter, because only the mode list is set.
    EXPECT_EQ(filter.passes({m20, c.mode, c.submode, "20240101", ""}), c.passes)
        << c.list << " / " << c.mode << " " << c.submode;
  }
  ContactFilter filter;
  filter.bands = *bandsFrom("80m, 2m");
  EXPECT_TRUE(filter.passes({m80, "CW", "", "", ""}));
  EXPECT_FALSE(filter.passes({m20, "CW", "", "", ""}));
  // A contact whose band is unknown fails as soon as a band list is set.
  EXPECT_FALSE(filter.passes({std::nullopt, "CW", "", "", ""}));
  filter = {};
  // Both spellings of a day are accepted, and both ends of the period belong to it, as the
  // contacts on 19470610 and 19991231 show.
  filter.since = *dayFrom("1947-06-10");
  filter.until = *dayFrom("19991231");
  EXPECT_TRUE(filter.passes({m80, "", "", "19470610", ""}));
  EXPECT_TRUE(filter.passes({m80, "", "", "19991231", ""}));
  EXPECT_FALSE(filter.passes({m80, "", "", "20000101", ""}));
  EXPECT_FALSE(filter.passes({m80, "", "", "", ""}));  // no date: not within a period
  // Without this reset the period would still hold, and the contacts below, which have no date,
  // would be refused for that instead of for their station.
  filter = {};
  // Case and blanks around the contact's station are ignored, but the /P counts: OH2XX alone is
  // another station.
  filter.stations = *stationsFrom("oh2xx/p");
  EXPECT_TRUE(filter.passes({m80, "", "", "", " OH2XX/P"}));
  EXPECT_FALSE(filter.passes({m80, "", "", "", "OH2XX"}));
  EXPECT_TRUE(filter.needsStation());
}

TEST(ContactFilter, AValueNotOfItsKindIsRefused) {
  for (const char* bands : {"", "80", "80m,", "3.5", "80m 40m"}) {
    EXPECT_FALSE(bandsFrom(bands)) << bands;
  }
  for (const char* modes : {"", "FT9", "voice", "CW,,SSB"}) EXPECT_FALSE(modesFrom(modes)) << modes;
  // February 29 is refused in 2023 and accepted in 2024, so the day is checked against the
  // calendar and not just for its form.
  for (const char* day : {"2023-02-29", "2024-13-01", "2024-1-1", "24-01-01", "2024/01/01"}) {
    EXPECT_FALSE(dayFrom(day)) << day;
  }
  EXPECT_EQ(dayFrom("2024-02-29"), "20240229");
  EXPECT_FALSE(stationsFrom("OH2XX OH2YY"));
}

}  // namespace
}  // namespace kunnat::runtime
