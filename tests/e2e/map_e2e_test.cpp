// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat --map as a user runs it, in each format: the PNG's pixels read back at the projected
// points of municipalities of each state, the SVG's marks parsed, the PDF's text read back, and
// every way the write can fail leaving no file behind.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "e2e/test_folder.hpp"
#include "loading/map_data.hpp"
#include "reports/map_layout.hpp"

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;

using Outcome = ProgramResult;

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// so a missing map shows up as a failed comparison in the test that asked for it, not as an
// exception.
std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

// Runs the binary in folder, standard output to /dev/null; fileSizeLimit, when given, is the
// largest file it may write.
Outcome runKunnat(const fs::path& folder, std::vector<std::string> arguments,
                  rlim_t fileSizeLimit = RLIM_INFINITY) {
  // getenv gives null when the variable is unset, hence the test before a string is made of it.
  // The caller's own options stay in front and the extra one follows after a colon: "a=1" becomes
  // "a=1:print_suppressions=0".
  const char* leaks = getenv("LSAN_OPTIONS");
  return runProgram(
      folder,
      {.arguments = std::move(arguments),
       .environment = {{"LANG", "C.UTF-8"},
                       // The data files from the folder only, whatever is installed.
                       {"XDG_DATA_HOME", "/nonexistent"},
                       {"XDG_DATA_DIRS", "/nonexistent"},
                       // Under the leak sanitizer, fontconfig's suppressed caches are
                       // not a line of the program's.
                       {"LSAN_OPTIONS", std::string(leaks ? leaks : "") + ":print_suppressions=0"}},
       .outPath = "/dev/null",
       .fileSizeLimit = fileSizeLimit});
}

// Two of each state, all in Lapland, where no other mark comes near.
constexpr const char* confirmedCodes[] = {"922", "901"};  // Utsjoki, Enontekiö
// These get a contact in the log without QSL_RCVD, which is what sets them apart from the
// confirmed pair.
constexpr const char* workedCodes[] = {"902", "909"};     // Inari, Muonio
// These must stay out of fixtureLog: a municipality is needed because no contact in the log names
// it.
constexpr const char* neededCodes[] = {"907", "917"};     // Kittilä, Savukoski

// One contact for each confirmed and worked code, after a header that <EOH> ends. The lengths in
// the tags are fixed, so a code must be three characters and a call six. The text is the same at
// every call, which lets a test compare a log on disk with it afterwards.
std::string fixtureLog() {
  std::string log = "kunnat map test\n<EOH>\n";
  for (const char* code : confirmedCodes) {
    log += "<CALL:6>OH9AAA<DXCC:3>224<STATE:3>" + std::string(code) + "<QSL_RCVD:1>Y<EOR>\n";
  }
  for (const char* code : workedCodes) {
    log += "<CALL:6>OH9BBB<DXCC:3>224<STATE:3>" + std::string(code) + "<EOR>\n";
  }
  return log;
}

// A fresh folder for each test, holding the .DAT files, the two map tables and the log lappi.adi.
// strayFiles knows these by name, so a new kind of input file added in SetUp has to be added there
// as well.
class MapE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testFolder("map");
    for (const fs::directory_entry& entry : fs::directory_iterator(KUNNAT_EXAMPLES)) {
      // The extension filter leaves the example logs behind; strayFiles would otherwise count them
      // as left by the run.
      if (entry.path().extension() == ".DAT") fs::copy(entry.path(), folder);
    }
    for (const char* name : {"municipality-places.tsv", "finland-outline.tsv"}) {
      fs::copy(fs::path(KUNNAT_DATA) / name, folder);
    }
    // The stream is a temporary, closed at the end of the statement, so the whole log is on disk
    // before the program starts.
    std::ofstream(folder / "lappi.adi", std::ios::binary) << fixtureLog();
  }
  void TearDown() override { fs::remove_all(folder); }

  // The files of the folder that were not there before the run.
  std::vector<std::string> strayFiles() const {
    // Directory order is unspecified, so the result suits a comparison with an empty list; two or
    // more names would need sorting first.
    std::vector<std::string> stray;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".DAT") || name.ends_with(".tsv") || name == "lappi.adi") continue;
      stray.push_back(name);
    }
    return stray;
  }

  fs::path folder;
};

// Reads the same two tables that SetUp copies, through the program's own parsers, so the expected
// points and the drawn ones come from the same data.
loading::MapData shippedData() {
  std::ifstream places(fs::path(KUNNAT_DATA) / "municipality-places.tsv");
  std::ifstream outline(fs::path(KUNNAT_DATA) / "finland-outline.tsv");
  const std::string placesText((std::istreambuf_iterator<char>(places)), {});
  const std::string outlineText((std::istreambuf_iterator<char>(outline)), {});
  return {loading::parsePlaces(placesText), loading::parseOutline(outlineText)};
}

// Where the program puts the page's ground: the whole country, every code of the data drawn.
reports::MapFrame countryFrame(const loading::MapData& data) {
  std::vector<reports::MapMunicipality> all;
  for (int code = 0; code < 1000; ++code) {
    // The index is the code as a number, and a number without a municipality has no place. The
    // loop stops at 999, the largest code that fits three digits and the terminator in text.
    if (!data.places[static_cast<std::size_t>(code)]) continue;
    char text[4];
    // The padding keeps leading zeros: 1 becomes "001", whose first character '0' is passed on its
    // own beside the whole code.
    std::snprintf(text, sizeof text, "%03d", code);
    all.push_back({text[0], text, "", reports::MapState::needed});
  }
  return reports::mapFrameFor(all, data, reports::MapRequest());
}

// Finds where a municipality should be by projecting its place through countryFrame, then compares
// the pixel there with the fill that stateMark gives for the expected state. A shift of the map or
// a wrong state both show as a wrong colour.
TEST_F(MapE2e, ThePngShowsEachStateInItsColourAtTheMunicipalitysPoint) {
  const Outcome run = runKunnat(folder, {"--map", "kartta.png", "lappi.adi"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  cairo_surface_t* image = cairo_image_surface_create_from_png((folder / "kartta.png").c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 1200);
  const reports::MapRequest page;
  // The height in pixels is a whole number while the page's proportions need not give one, hence
  // the tolerance of 1.
  EXPECT_NEAR(cairo_image_surface_get_height(image), 1200 * page.height / page.width, 1);

  const loading::MapData data = shippedData();
  const reports::MapFrame frame = countryFrame(data);
  const double pixelsPerPoint = 1200 / page.width;
  const auto colourAt = [&](const char* code) {
    // Both the code's number and its place are dereferenced unchecked, so a code given here must
    // be valid and present in the shipped data.
    const runtime::Point point =
        frame.place(*data.places[static_cast<std::size_t>(*loading::codeNumber(code))]);
    // Truncation picks the pixel that contains the point: 300.7 lies in column 300.
    const int x = static_cast<int>(point.x * pixelsPerPoint);
    const int y = static_cast<int>(point.y * pixelsPerPoint);
    // Rows are a stride apart, which cairo may make longer than the width times 4 bytes.
    const unsigned char* row =
        cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    std::uint32_t pixel = 0;
    // Cairo keeps such a pixel as one 32-bit word in the machine's byte order, red in bits 16 to
    // 23, so it is read as a word and shifted: 0xff336699 gives 0x33, 0x66, 0x99. Reading single
    // bytes would depend on the byte order.
    std::memcpy(&pixel, row + 4 * x, 4);
    return runtime::Colour{static_cast<std::uint8_t>(pixel >> 16),
                           static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)};
  };
  const auto fillOf = [](reports::MapState state) { return reports::stateMark(state, {}, 1).fill; };
  const auto expectColour = [&](const char* code, reports::MapState state) {
    const runtime::Colour got = colourAt(code), want = fillOf(state);
    // The casts to int make the components print as numbers; an 8-bit value would be streamed as a
    // character.
    EXPECT_TRUE(got == want) << code << ": " << int(got.red) << "," << int(got.green) << ","
                             << int(got.blue) << " where " << int(want.red) << ","
                             << int(want.green) << "," << int(want.blue) << " was due";
  };
  for (const char* code : confirmedCodes) expectColour(code, reports::MapState::confirmed);
  for (const char* code : workedCodes) expectColour(code, reports::MapState::worked);
  for (const char* code : neededCodes) expectColour(code, reports::MapState::needed);
  // Released before the pointer is used again. colourAt holds image by reference and scales for
  // 1200 pixels, so it must not be called once the narrower picture is loaded.
  cairo_surface_destroy(image);

  ASSERT_EQ(runKunnat(folder, {"--map", "kapea.png", "--width", "600", "lappi.adi"}).status, 0);
  image = cairo_image_surface_create_from_png((folder / "kapea.png").c_str());
  EXPECT_EQ(cairo_image_surface_get_width(image), 600);
  cairo_surface_destroy(image);
}

TEST_F(MapE2e, TheSvgHasAMarkForEveryMunicipalityWithItsCodeNameAndState) {
  const Outcome run = runKunnat(folder, {"--map", "kartta.svg", "lappi.adi"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = contents(folder / "kartta.svg");
  ASSERT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 100);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  // The groups are shape, state, fill, code and name. The class must come right before the fill
  // and the title right after the tag, so a change in the order of the SVG's attributes means a
  // change here; a shape without such a title is not counted.
  const std::regex mark(
      "<(circle|polygon)[^>]* class=\"(confirmed|worked|needed)\" fill=\"(#[0-9a-f]{6})\"[^>]*>"
      "<title>([0-9]{3}) ([^<]+)</title>");
  std::map<std::string, std::string> stateOf;
  std::map<std::string, std::string> fillOf;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), mark); it != std::sregex_iterator();
       ++it) {
    const std::string code = (*it)[4];
    EXPECT_EQ(stateOf.count(code), 0u) << code << " is drawn twice";
    stateOf[code] = (*it)[2];
    fillOf[(*it)[2]] = (*it)[3];
    if (code == "922") {
      EXPECT_EQ((*it)[5], "Utsjoki");
    }
    // A code with leading zeros and a name outside ASCII: neither the padding nor the UTF-8 may be
    // lost.
    if (code == "001") {
      EXPECT_EQ((*it)[5], "Brändö");
    }
  }
  EXPECT_EQ(stateOf.size(), 446u);
  // The index operator adds an empty entry for a code that was not drawn, which then fails the
  // comparison. The size is checked before this, while the map still holds just what was parsed.
  for (const char* code : confirmedCodes) EXPECT_EQ(stateOf[code], "confirmed") << code;
  for (const char* code : workedCodes) EXPECT_EQ(stateOf[code], "worked") << code;
  for (const char* code : neededCodes) EXPECT_EQ(stateOf[code], "needed") << code;
  // 446 municipalities less the 2 confirmed and the 2 worked leave 442.
  EXPECT_EQ(std::count_if(stateOf.begin(), stateOf.end(),
                          [](const auto& entry) { return entry.second == "needed"; }),
            442);
  // Three states, three colours.
  EXPECT_EQ(fillOf.size(), 3u);
  EXPECT_NE(fillOf["confirmed"], fillOf["worked"]);
  EXPECT_NE(fillOf["worked"], fillOf["needed"]);
  EXPECT_NE(svg.find("GeoNames"), std::string::npos);
  EXPECT_NE(svg.find("Natural Earth"), std::string::npos);
}

TEST_F(MapE2e, ThePdfIsAnA4PageWithTheTitleAndTheTotals) {
  const Outcome run =
      runKunnat(folder, {"--map=kartta.pdf", "--title", "Lapin kunnat", "lappi.adi"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(contents(folder / "kartta.pdf").starts_with("%PDF-"));
  // The quotes keep a folder name with spaces whole. A failing cd or pdftotext ends the chain, and
  // the last status is grep's, so pclose gives 0 only when the text was extracted and a page size
  // was found.
  const std::string command = "cd '" + folder.string() + "' && pdftotext -layout kartta.pdf - && " +
                              "pdfinfo kartta.pdf | grep 'Page size'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    text.append(buffer, got);
  ASSERT_EQ(pclose(pipe), 0) << text;
  EXPECT_NE(text.find("Lapin kunnat"), std::string::npos) << text;
  // Worked, confirmed and the number there are. A confirmed municipality counts as worked too, so
  // the log's four codes, which all begin with 9, give 4 / 2 here and 0 / 0 in district 1.
  EXPECT_TRUE(std::regex_search(text, std::regex("District 9 +4 / 2 / 22"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("District 1 +0 / 0 / 87"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Whole country +4 / 2 / 446"))) << text;
  // A4 is 210 by 297 mm; at 72 points to 25.4 mm that is 595.28 by 841.89.
  EXPECT_NE(text.find("595.28 x 841.89 pts (A4)"), std::string::npos) << text;
}

TEST_F(MapE2e, AFailedWriteLeavesNoFileAndTheOldOneAsItWas) {
  // A file system that takes no more than a few bytes: as a disk that is full.
  Outcome run = runKunnat(folder, {"--map", "kartta.png", "lappi.adi"}, 4096);
  EXPECT_EQ(run.status, 1);
  // Passing the size limit raises SIGXFSZ, which by default kills the process; a status of 1 with
  // the system's EFBIG text shows that the write returned an error and the program reported it, in
  // a single line.
  EXPECT_TRUE(std::regex_match(run.err, std::regex("kunnat: [^\n]*File too large\n"))) << run.err;
  EXPECT_EQ(strayFiles(), std::vector<std::string>{});

  std::ofstream(folder / "vanha.svg") << "the old map";
  run = runKunnat(folder, {"--map", "vanha.svg", "lappi.adi"}, 4096);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(contents(folder / "vanha.svg"), "the old map");
  // Removed so that the next check sees nothing but what the failed run itself may have left, such
  // as a half-written file.
  fs::remove(folder / "vanha.svg");
  EXPECT_EQ(strayFiles(), std::vector<std::string>{});

  // A log is never drawn over, whatever its name.
  fs::copy(folder / "lappi.adi", folder / "lappi.svg");
  // The same file is both the log and the map to write, under a name that --map would otherwise
  // accept.
  run = runKunnat(folder, {"--map", "lappi.svg", "lappi.svg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kunnat: lappi.svg is one of the logs, so it is not replaced\n");
  EXPECT_EQ(contents(folder / "lappi.svg"), fixtureLog());
  fs::remove(folder / "lappi.svg");

  // No folder to write in: told at once, before the log is read.
  run = runKunnat(folder, {"--map", "lappi.adi/kartta.svg", "lappi.adi"});
  // lappi.adi is a regular file, so a path below it fails with "Not a directory"; the missing
  // folder further down fails with "No such file or directory", and there the message names the
  // folder, not the map.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kunnat: lappi.adi/kartta.svg: Not a directory\n");
  run = runKunnat(folder, {"--map", "puuttuu/kartta.pdf", "lappi.adi"});
  EXPECT_EQ(run.err, "kunnat: puuttuu: No such file or directory\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(strayFiles(), std::vector<std::string>{});
}

// Status 2 goes with arguments that cannot be used, status 1 with a run whose files are missing.
// In both the map must not appear, even where its own name was fine.
TEST_F(MapE2e, WhatCannotBeDrawnIsToldInOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    // It has to match the whole of standard error. [^]* matches newlines too, so the cases that
    // end in it allow more lines to follow, while those ending in \n allow none.
    std::string err;  // a regular expression
  } cases[] = {
      {{"--map", "kartta.jpg", "lappi.adi"},
       2,
       "kunnat: --map: 'kartta.jpg' does not end in .svg, .pdf or .png\n[^]*"},
      {{"--map", "kartta.svg"}, 2, "kunnat: --map needs at least one log to draw\n[^]*"},
      {{"--map", "kartta.png", "--width", "99", "lappi.adi"}, 2, "kunnat: --width: '99' [^]*"},
      {{"--map", "kartta.svg", "--needed", "lappi.adi"}, 2, "kunnat: unrecognized option[^]*"},
      {{"--map", "kartta.svg", "--report", "lappi.adi"}, 2, "kunnat: --report and --map [^]*"},
      {{"--map", "kartta.svg", "puuttuu.adi"}, 1, "kunnat: puuttuu.adi: File not found\n"},
      {{"--map", "kartta.svg", "lappi.adi", "puuttuu.adi"},
       1,
       "kunnat: puuttuu.adi: File not found\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = runKunnat(folder, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments[1];
    EXPECT_TRUE(std::regex_match(run.err, std::regex(c.err))) << run.err;
    EXPECT_EQ(strayFiles(), std::vector<std::string>{}) << c.arguments[1];
  }
  // Done after the table, whose cases expect other errors with the map data in place. The XDG
  // folders in runKunnat do not exist, so no installed copy can stand in for the removed file.
  fs::remove(folder / "municipality-places.tsv");
  const Outcome run = runKunnat(folder, {"--map", "kartta.svg", "lappi.adi"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(std::regex_match(run.err, std::regex("kunnat: municipality-places.tsv: not found "
                                                   "in \\.[^\n]*\n")))
      << run.err;
}

}  // namespace
}  // namespace kunnat::support
