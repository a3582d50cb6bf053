// SPDX-License-Identifier: GPL-3.0-or-later
// The program in Finnish, Swedish and English: the help, the report's words and the lines on
// standard error in the locale's language and encoding, the screens and the printer's bytes the
// same in every locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program_run.hpp"
#include "e2e/pty_harness.hpp"
#include "e2e/test_folder.hpp"
#include "e2e/test_locales.hpp"

namespace kunnat::support {
namespace {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;

using Outcome = ProgramResult;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The binary run in folder with the arguments, the keys on standard input and the environment
// added to the test's own.
Outcome runIn(const fs::path& folder, std::vector<std::string> arguments,
              const Environment& environment, const std::string& keys = "") {
  return runProgram(folder,
                    {.arguments = std::move(arguments), .keys = keys, .environment = environment});
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

bool hasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : linesOf(text))
    if (l == line) return true;
  return false;
}

// The example data in a folder of the test's own; data files are looked for there alone.
class LanguageE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testFolder("language");
    fs::copy(KUNNAT_EXAMPLES, folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  Environment environment(const std::string& locale, const std::string& language,
                          Environment more = {}) const {
    Environment all = {{"XDG_DATA_HOME", (folder / "no-data-home").string()},
                       {"XDG_DATA_DIRS", (folder / "no-data-dirs").string()}};
    // C and C.UTF-8 are glibc's own and need no LOCPATH; the rest are made for the tests.
    if (locale.starts_with("C")) {
      all.insert(all.end(), {{"LANG", locale}, {"LC_MESSAGES", locale}});
      if (!language.empty()) all.emplace_back("LANGUAGE", language);
    } else {
      const Environment made = localeEnvironment(locale, language);
      all.insert(all.end(), made.begin(), made.end());
    }
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }

  fs::path folder;
};

TEST_F(LanguageE2e, HelpReportAndStandardErrorSpeakTheLocalesLanguageInItsEncoding) {
  const struct {
    std::string locale, language;
    std::string usage, totals, confirmed, name, refusal, notFound;
  } cases[] = {
      {"C", "", "Usage: kunnat", "District 6: worked 70 of 87, confirmed 41", "  confirmed",
       "692  Aanekoski", "kunnat: KUNNAT_PAPER: 'a5' is not one of a4, letter",
       "kunnat: OHC1.DAT: not found in ."},
      // glibc passes LANGUAGE over in the C locale: English, in ASCII.
      {"C", "fi", "Usage: kunnat", "District 6: worked 70 of 87, confirmed 41", "  confirmed",
       "692  Aanekoski", "kunnat: KUNNAT_PAPER: 'a5' is not one of a4, letter",
       "kunnat: OHC1.DAT: not found in ."},
      {"fi_FI.UTF-8", "", "Käyttö: kunnat", "Piiri 6: workittu 70/87, kuitattu 41", "  kuitattu",
       "692  Äänekoski", "kunnat: KUNNAT_PAPER: 'a5' ei ole mikään näistä: a4, letter",
       "kunnat: OHC1.DAT: ei löydy kansioista ."},
      {"sv_FI.UTF-8", "", "Användning: kunnat", "Distrikt 6: körda 70 av 87, bekräftade 41",
       "  bekräftad", "692  Äänekoski", "kunnat: KUNNAT_PAPER: 'a5' är inte något av a4, letter",
       "kunnat: OHC1.DAT: finns inte i ."},
      {"fi_FI.ISO-8859-15", "", "K\xe4ytt\xf6: kunnat", "Piiri 6: workittu 70/87, kuitattu 41",
       "  kuitattu", "692  \xc4\xe4nekoski",
       "kunnat: KUNNAT_PAPER: 'a5' ei ole mik\xe4\xe4n n\xe4ist\xe4: a4, letter",
       "kunnat: OHC1.DAT: ei l\xf6ydy kansioista ."},
      // LANGUAGE comes before LANG, also in C.UTF-8.
      {"fi_FI.UTF-8", "sv", "Användning: kunnat", "Distrikt 6: körda 70 av 87, bekräftade 41",
       "  bekräftad", "692  Äänekoski", "kunnat: KUNNAT_PAPER: 'a5' är inte något av a4, letter",
       "kunnat: OHC1.DAT: finns inte i ."},
      {"C.UTF-8", "sv", "Användning: kunnat", "Distrikt 6: körda 70 av 87, bekräftade 41",
       "  bekräftad", "692  Äänekoski", "kunnat: KUNNAT_PAPER: 'a5' är inte något av a4, letter",
       "kunnat: OHC1.DAT: finns inte i ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale + " LANGUAGE=" + c.language);
    const Outcome help = runIn(folder, {"--help"}, environment(c.locale, c.language));
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(c.usage + "\n")) << help.out;
    // An 8-bit locale gets no UTF-8, and C only ASCII.
    if (c.locale.find("UTF-8") == std::string::npos) {
      EXPECT_EQ(help.out.find('\xc3'), std::string::npos) << help.out;
    }

    const Outcome report = runIn(folder, {"--report", "--district", "6", "loki.adi"},
                                 environment(c.locale, c.language));
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.err, "");
    EXPECT_TRUE(hasLine(report.out, c.totals)) << report.out;
    const std::vector<std::string> lines = linesOf(report.out);
    ASSERT_GE(lines.size(), 3u);
    const auto row = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(c.name);
    });
    ASSERT_NE(row, lines.end()) << report.out;  // Äänekoski, confirmed
    EXPECT_NE(row->find(c.confirmed), std::string::npos) << *row;

    const Outcome refused =
        runIn(folder, {}, environment(c.locale, c.language, {{"KUNNAT_PAPER", "a5"}}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, c.refusal + "\n");

    fs::rename(folder / "OHC1.DAT", folder / "OHC1.OLD");
    const Outcome missing = runIn(folder, {"--report", "--district", "1", "loki.adi"},
                                  environment(c.locale, c.language));
    fs::rename(folder / "OHC1.OLD", folder / "OHC1.DAT");
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.starts_with(c.notFound + ", ")) << missing.err;
  }
}

// The tab-separated table is for scripts: its header is the same in every language.
TEST_F(LanguageE2e, TheTablesHeaderStaysAsItIs) {
  for (const std::string locale : {"C.UTF-8", "fi_FI.UTF-8", "sv_FI.UTF-8"}) {
    const Outcome table = runIn(folder, {"--report", "--tsv", "--district", "0", "loki.adi"},
                                environment(locale, ""));
    EXPECT_TRUE(table.out.starts_with("district\tcode\tname\tworked\tconfirmed\t")) << locale;
  }
}

// A number written for a program keeps its decimal point in every locale: the SVG map's
// coordinates, which a Finnish LC_NUMERIC would write with a comma.
TEST_F(LanguageE2e, TheMapsNumbersKeepTheirDecimalPoint) {
  const Outcome map = runIn(folder, {"--map", "kartta.svg", "loki.adi"},
                            environment("fi_FI.UTF-8", "", {{"LC_NUMERIC", "fi_FI.UTF-8"}}));
  ASSERT_EQ(map.status, 0) << map.err;
  const std::string svg = fileText(folder / "kartta.svg");
  EXPECT_NE(svg.find(" cx=\""), std::string::npos);
  // Attributes of one number each (a point list separates its pairs with commas).
  for (const std::string attribute : {" cx=\"", " cy=\"", " r=\"", " x=\"", " y=\""}) {
    for (std::size_t at = 0; (at = svg.find(attribute, at)) != std::string::npos; ++at) {
      const std::size_t start = at + attribute.size();
      const std::string value = svg.substr(start, svg.find('"', start) - start);
      ASSERT_EQ(value.find(','), std::string::npos) << attribute << value;
    }
  }
}

// Piped keys: the menu, district 1 printed to a file (two pages) and listed, then the end. The
// frames and the printer's bytes are the program's own and never change with the language.
TEST_F(LanguageE2e, TheScreensAndThePrintersBytesAreTheSameInEveryLocale) {
  const std::string keys = "1loki.txt\r31Otsikko\rKK21\r\r\r\r\r\r5";
  const auto framesAndSheet = [&](const std::string& locale) {
    std::ofstream(folder / "paperi.prn").close();
    const Outcome run =
        runIn(folder, {}, environment(locale, "", {{"KUNNAT_PRINTER", "paperi.prn"}}), keys);
    EXPECT_EQ(run.status, 0) << locale << run.err;
    return std::pair(run.out, fileText(folder / "paperi.prn"));
  };
  const auto [frames, sheet] = framesAndSheet("C.UTF-8");
  ASSERT_NE(frames.find("Workittuja kuntia yht."), std::string::npos) << frames;
  ASSERT_GT(sheet.size(), 1000u);
  for (const std::string locale : {"C", "fi_FI.UTF-8", "sv_FI.UTF-8", "fi_FI.ISO-8859-15"}) {
    const auto [localFrames, localSheet] = framesAndSheet(locale);
    EXPECT_EQ(localFrames, frames) << locale;
    EXPECT_EQ(localSheet, sheet) << locale;
  }
}

// On a terminal: the menu and a listing page, as the emulator shows them, in Finnish and Swedish
// locales as in C.UTF-8.
TEST_F(LanguageE2e, TheTerminalShowsTheSameScreensInEveryLanguage) {
  const auto screens = [&](const std::string& locale) {
    PtyOptions options;
    options.workingDirectory = folder.string();
    options.environment = environment(locale, "");
    PtyHarness run(KUNNAT_BINARY, options);
    std::vector<std::string> shown;
    EXPECT_TRUE(run.waitForText(23, "versio 02-92")) << locale << run.screenText();
    shown.push_back(run.screenText());
    run.send("1loki.txt\r26");
    EXPECT_TRUE(run.waitForText(23, "Jatkuu")) << locale << run.screenText();
    run.settle();
    shown.push_back(run.screenText());
    run.send("\r\r\r\r\r\r5");
    EXPECT_TRUE(run.waitForExit().has_value()) << locale;
    return shown;
  };
  const std::vector<std::string> english = screens("C.UTF-8");
  for (const std::string locale : {"fi_FI.UTF-8", "sv_FI.UTF-8"}) {
    EXPECT_EQ(screens(locale), english) << locale;
  }
}

}  // namespace
}  // namespace kunnat::support
