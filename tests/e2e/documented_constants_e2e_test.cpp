// SPDX-License-Identifier: GPL-3.0-or-later
// What --help and the man page say of a default or a limit is what the program holds: the printer
// timeout and its range, the default printer, how much of an old log is read. In English
// (LC_ALL=C), and by the facts alone, however the texts are worded or cut.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "loading/log_reading.hpp"
#include "platform/printers/printer_backends.hpp"
#include "platform/printers/printer_timeout.hpp"

namespace kunnat {
namespace {

std::string helpText() {
  FILE* help = popen("LC_ALL=C LANGUAGE= '" KUNNAT_BINARY "' --help", "r");
  if (!help) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, help)) > 0;) text.append(buffer, n);
  const int status = pclose(help);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return text;
}

std::string manPage() {
  std::ifstream in(KUNNAT_MAN_PAGE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The part of text from the first line that holds anchor up to the next line that begins as
// an entry of a list does (in --help, two blanks and a capital; in roff, ".TP"), or a blank line.
std::string entryOf(std::string_view text, std::string_view anchor) {
  const std::size_t found = text.find(anchor);
  if (found == std::string_view::npos) return {};
  const std::size_t start = text.rfind('\n', found) + 1;
  std::size_t end = text.find('\n', found);
  while (end != std::string_view::npos && end + 1 < text.size()) {
    const std::string_view next = text.substr(end + 1);
    if (next.starts_with("\n") || next.starts_with(".TP") || next.starts_with(".SH") ||
        (next.starts_with("  ") && next.size() > 2 && next[2] >= 'A' && next[2] <= 'Z'))
      break;
    end = text.find('\n', end + 1);
  }
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

// Whether the number stands in the text as a number of its own, not as part of a longer one.
bool statesNumber(std::string_view text, long number) {
  const std::string digits = std::to_string(number);
  for (std::size_t at = text.find(digits); at != std::string_view::npos;
       at = text.find(digits, at + 1)) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const bool before = at > 0 && isDigit(text[at - 1]);
    const std::size_t past = at + digits.size();
    if (!before && !(past < text.size() && isDigit(text[past]))) return true;
  }
  return false;
}

// The man page states them; the help, one line a setting, may leave them out, but where a
// setting's line tells a number or a device, it is the one the program holds.
TEST(DocumentedConstants, HelpAndManPageStateThePrintersDefaults) {
  const long timeout =
      std::chrono::duration_cast<std::chrono::seconds>(platform::defaultPrinterTimeout).count();
  const struct {
    const char* where;
    std::string text;
    const char* timeoutEntry;
    const char* printerEntry;
    bool mustTell;
  } documents[] = {
      {"the man page", manPage(), ".B KUNNAT_PRINTER_TIMEOUT", ".B KUNNAT_PRINTER\n", true},
      {"--help", helpText(), "  KUNNAT_PRINTER_TIMEOUT", "  KUNNAT_PRINTER ", false},
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document.where);
    const std::string timeoutEntry = entryOf(document.text, document.timeoutEntry);
    const std::string printerEntry = entryOf(document.text, document.printerEntry);
    ASSERT_FALSE(timeoutEntry.empty());
    ASSERT_FALSE(printerEntry.empty());
    if (document.mustTell || timeoutEntry.find_first_of("0123456789") != std::string::npos) {
      EXPECT_TRUE(statesNumber(timeoutEntry, timeout)) << timeoutEntry;
      EXPECT_TRUE(statesNumber(timeoutEntry, platform::leastPrinterTimeoutSeconds)) << timeoutEntry;
      EXPECT_TRUE(statesNumber(timeoutEntry, platform::mostPrinterTimeoutSeconds)) << timeoutEntry;
    }
    if (document.mustTell || printerEntry.find("/dev/") != std::string::npos) {
      EXPECT_NE(printerEntry.find(platform::defaultPrinterDevice), std::string::npos)
          << printerEntry;
    }
  }
}

// The help may leave the old log's items to the man page; where it tells them, it tells them
// right.
TEST(DocumentedConstants, WhereTheItemsOfAnOldLogAreToldTheirNumberIsRight) {
  const std::string help = helpText();
  const std::string man = manPage();
  const std::string_view phrase = "items";
  const auto sentenceWith = [&](const std::string& text) {
    const std::size_t at = text.find(phrase);
    if (at == std::string::npos) return std::string();
    const std::size_t start = text.rfind('.', at);
    return text.substr(start == std::string::npos ? 0 : start, at - start + phrase.size());
  };
  ASSERT_NE(man.find(phrase), std::string::npos);
  EXPECT_TRUE(statesNumber(sentenceWith(man), loading::oldLogItems)) << sentenceWith(man);
  if (help.find(phrase) != std::string::npos) {
    EXPECT_TRUE(statesNumber(sentenceWith(help), loading::oldLogItems)) << sentenceWith(help);
  }
}

}  // namespace
}  // namespace kunnat
