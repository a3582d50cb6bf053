// SPDX-License-Identifier: GPL-3.0-or-later
// What real terminals sent for every PC key, run through the decoder as the program sets it up:
// with the key strings of the terminal's own terminfo entry. Each key the terminal delivers must
// give the key text of the PC keyboard, each dropped key nothing. Where a terminal sends the same
// bytes for two keys, the exceptions below say which key wins and why.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tty/terminal_capabilities.hpp"
#include "runtime/keyboard/key_decoder.hpp"
#include "runtime/keyboard/key_table.hpp"
#include "runtime/keyboard/keys.hpp"
#include "support/fakes.hpp"

namespace kunnat::platform {

using runtime::KeyDecoder;
using runtime::terminfoKeyText;
using runtime::Text;
namespace key = runtime::key;

namespace {

using std::chrono::seconds;

Text ch(std::uint8_t byte) { return key::character(byte); }
Text ext(std::uint8_t code) { return key::extended(code); }
const Text dropped;

// The key text of every PC key the recordings name, by the keyboard rules.
std::map<std::string, Text> pcKeyTexts() {
  std::map<std::string, Text> texts = {
      {"Enter", ch(13)},        {"Ctrl-Enter", ch(10)},
      {"Backspace", ch(8)},     {"Ctrl-Backspace", ch(127)},
      {"Tab", ch(9)},           {"Shift-Tab", ext(15)},
      {"Ctrl-Tab", dropped},    {"Esc", ch(27)},
      {"Alt-Esc", dropped},     {"Alt-Backspace", dropped},
      {"Alt-Enter", dropped},   {"Ctrl-A", ch(1)},
      {"Ctrl-C", ch(3)},        {"Ctrl-H", ch(8)},
      {"Ctrl-I", ch(9)},        {"Ctrl-M", ch(13)},
      {"Ctrl-Z", ch(26)},       {"Ctrl-2", ext(3)},
      {"Ctrl-Space", ext(3)},   {"Alt-Q", ext(16)},
      {"Alt-P", ext(25)},       {"Alt-A", ext(30)},
      {"Alt-L", ext(38)},       {"Alt-Z", ext(44)},
      {"Alt-M", ext(50)},       {"Alt-O", ext(24)},
      {"Alt-1", ext(120)},      {"Alt-0", ext(129)},
      {"Alt-minus", ext(130)},  {"Alt-equal", ext(131)},
      {"Alt-comma", dropped},   {"Alt-slash", dropped},
      {"Alt-[", dropped},       {"Home", ext(71)},
      {"Up", ext(72)},          {"PgUp", ext(73)},
      {"Left", ext(75)},        {"Right", ext(77)},
      {"End", ext(79)},         {"Down", ext(80)},
      {"PgDn", ext(81)},        {"Ins", ext(82)},
      {"Del", ext(83)},         {"KP5", dropped},
      {"Ctrl-PrtSc", ext(114)}, {"Ctrl-Home", ext(119)},
      {"Ctrl-Up", dropped},     {"Ctrl-PgUp", ext(132)},
      {"Ctrl-Left", ext(115)},  {"Ctrl-Right", ext(116)},
      {"Ctrl-End", ext(117)},   {"Ctrl-Down", dropped},
      {"Ctrl-PgDn", ext(118)},  {"Ctrl-Ins", dropped},
      {"Ctrl-Del", dropped},
  };
  for (const char* cursorKey :
       {"Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Ins", "Del"}) {
    texts[std::string("Alt-") + cursorKey] = dropped;
  }
  for (int n = 1; n <= 10; ++n) {
    std::string f = "F" + std::to_string(n);
    auto offset = static_cast<std::uint8_t>(n - 1);
    texts[f] = ext(59 + offset);
    texts["Shift-" + f] = ext(84 + offset);
    texts["Ctrl-" + f] = ext(94 + offset);
    texts["Alt-" + f] = ext(104 + offset);
  }
  for (int n = 0; n < 2; ++n) {
    std::string f = "F" + std::to_string(11 + n);
    auto offset = static_cast<std::uint8_t>(n);
    texts[f] = ext(133 + offset);
    texts["Shift-" + f] = ext(135 + offset);
    texts["Ctrl-" + f] = ext(137 + offset);
    texts["Alt-" + f] = ext(139 + offset);
  }
  return texts;
}

// Without modifyOtherKeys these modifiers do not reach the terminal's output at all.
const std::map<std::string, Text> sameAsUnmodified = {
    // Enter wins: the terminal sends 13 for both, and an Enter must end an entry.
    {"Ctrl-Enter", ch(13)},
    // Tab wins for the same reason; Ctrl-Tab would be dropped anyway.
    {"Ctrl-Tab", ch(9)},
    // Both send 8, which is also Ctrl-H: Ctrl-H wins until modifyOtherKeys level 2 is confirmed.
    {"Ctrl-Backspace", ch(8)},
};

std::map<std::string, Text> withExceptions(std::map<std::string, Text> extra) {
  extra.insert(sameAsUnmodified.begin(), sameAsUnmodified.end());
  return extra;
}

struct Recording {
  std::string file;
  // The TERM the terminal sets, whose terminfo entry gives the decoder its key strings.
  std::string term;
  std::map<std::string, Text> exceptions;
};

std::vector<Recording> recordings() {
  return {
      // Without metaSendsEscape xterm sends Alt with a key as that key's character with the eighth
      // bit set, in UTF-8. Those are ordinary characters, and the character wins: Alt-Q is the
      // typed n with tilde, and a character code page 437 lacks is dropped.
      {"xterm-default.tsv", "xterm-256color",
       withExceptions({
           {"Alt-Backspace", ch(0x98)},  // y with diaeresis
           {"Alt-Q", ch(0xa4)},
           {"Alt-P", dropped},  // eth
           {"Alt-A", ch(0xa0)},
           {"Alt-L", ch(0x8d)},
           {"Alt-Z", ch(0xa3)},
           {"Alt-M", ch(0xa1)},
           {"Alt-O", dropped},       // I with diaeresis
           {"Alt-1", ch(0xf1)},      // plus-minus
           {"Alt-0", ch(0xf8)},      // degree
           {"Alt-minus", dropped},   // soft hyphen
           {"Alt-equal", ch(0xab)},  // one half
           {"Alt-comma", ch(0xaa)},  // not sign
       })},
      {"xterm-smkx-meta.tsv", "xterm-256color", withExceptions({})},
      {"xterm-mok2.tsv", "xterm-256color", {}},
      // kitty ignores modifyOtherKeys; without its own protocol it loses the same three keys as
      // xterm. Its Alt keys come with an Esc first, and Ctrl-PrtSc comes in the protocol's form
      // (CSI 57361 ; 5 u) even so.
      // kitty sets TERM=xterm-kitty from a package of its own; ncurses' entry for it is "kitty".
      {"kitty-default.tsv", "kitty", withExceptions({})},
      // Under the protocol every key has a sequence of its own: no exceptions.
      {"kitty-kitty1.tsv", "kitty", {}},
      {"linux-console.tsv", "linux",
       withExceptions({
           // The console sends 28 for Ctrl-PrtSc: the byte of Ctrl-\, which
           // wins as the one-byte key it is.
           {"Ctrl-PrtSc", ch(28)},
           // The console ignores Ctrl and Alt on the cursor block.
           {"Ctrl-Home", ext(71)},
           {"Ctrl-Up", ext(72)},
           {"Ctrl-PgUp", ext(73)},
           {"Ctrl-Left", ext(75)},
           {"Ctrl-Right", ext(77)},
           {"Ctrl-End", ext(79)},
           {"Ctrl-Down", ext(80)},
           {"Ctrl-PgDn", ext(81)},
           {"Ctrl-Ins", ext(82)},
           {"Ctrl-Del", ext(83)},
           {"Alt-Home", ext(71)},
           {"Alt-PgUp", ext(73)},
           {"Alt-End", ext(79)},
           {"Alt-Down", ext(80)},
           {"Alt-PgDn", ext(81)},
           {"Alt-Ins", ext(82)},
           {"Alt-Del", ext(83)},
       })},
  };
}

std::string hexBytes(std::string_view hex) {
  std::string bytes;
  std::istringstream in{std::string(hex)};
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  return bytes;
}

std::string escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", b);
    out += buffer;
  }
  return out;
}

struct RecordedKey {
  std::string name;
  std::string bytes;
  bool delivered;  // false: nothing arrived, or the console keeps the key for itself
};

std::vector<RecordedKey> readRecording(const std::string& file) {
  std::ifstream in(std::string(KUNNAT_TEST_DATA) + "/keys/" + file);
  EXPECT_TRUE(in) << file;
  std::vector<RecordedKey> keys;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, hex, shown;
    std::getline(fields, name, '\t');
    std::getline(fields, hex, '\t');
    std::getline(fields, shown, '\t');
    // "-": the console takes the key for itself (Alt-F1 switches consoles).
    bool delivered = !hex.empty() && hex != "-";
    keys.push_back({name, delivered ? hexBytes(hex) : "", delivered});
  }
  return keys;
}

std::vector<Text> decodeAll(KeyDecoder& decoder, std::string_view bytes) {
  auto t = KeyDecoder::TimePoint{} + seconds(1000);
  decoder.feed(bytes, t);
  std::vector<Text> keys;
  while (std::optional<Text> k = decoder.take(t + seconds(1))) keys.push_back(*k);
  return keys;
}

TEST(KeyRecordings, EveryDeliveredKeyGivesItsKeyText) {
  const std::map<std::string, Text> expected = pcKeyTexts();
  for (const Recording& recording : recordings()) {
    SCOPED_TRACE(recording.file);
    const TerminalCapabilities capabilities = loadTerminalCapabilities(recording.term);
    ASSERT_TRUE(capabilities.fromTerminfo) << recording.term;
    KeyDecoder decoder({.terminfoKeys = capabilities.keyStrings});
    int delivered = 0;
    for (const RecordedKey& key : readRecording(recording.file)) {
      if (key.name == "(startup)") {
        // The answers to the queries at start must vanish, and they confirm modifyOtherKeys.
        EXPECT_TRUE(decodeAll(decoder, key.bytes).empty());
        continue;
      }
      auto want = recording.exceptions.find(key.name);
      auto rule = expected.find(key.name);
      ASSERT_NE(rule, expected.end()) << "no key text for " << key.name;
      if (!key.delivered) continue;
      ++delivered;
      std::vector<Text> wanted;
      Text text = want != recording.exceptions.end() ? want->second : rule->second;
      if (!text.empty()) wanted.push_back(text);
      std::vector<Text> got = decodeAll(decoder, key.bytes);
      EXPECT_EQ(support::keysOf(got), support::keysOf(wanted))
          << key.name << " sent " << escaped(key.bytes);
    }
    EXPECT_GT(delivered, 80);
  }
}

// Every key string the program loads from these entries decodes, alone, to the key its name
// stands for: the names loaded and the names the decoder knows are one list.
TEST(KeyRecordings, EveryLoadedKeyStringGivesTheKeyItsNameStandsFor) {
  for (const char* term : {"xterm-256color", "tmux-256color", "linux", "kitty"}) {
    const TerminalCapabilities capabilities = loadTerminalCapabilities(term);
    ASSERT_TRUE(capabilities.fromTerminfo) << term;
    EXPECT_GT(capabilities.keyStrings.size(), 20u) << term;
    for (const auto& [bytes, name] : capabilities.keyStrings) {
      const Text expected = terminfoKeyText(name).value_or(Text());
      ASSERT_TRUE(terminfoKeyText(name) || name == "kbs") << term << " " << name;
      if (name == "kbs" || bytes.size() < 2 || bytes[0] != '\x1b') continue;
      KeyDecoder decoder({.terminfoKeys = capabilities.keyStrings});
      const std::vector<Text> got = decodeAll(decoder, bytes);
      EXPECT_EQ(
          support::keysOf(got),
          support::keysOf(expected.empty() ? std::vector<Text>{} : std::vector<Text>{expected}))
          << term << " " << name << " sends " << escaped(bytes);
    }
  }
}

TEST(KeyRecordings, KittyAnswersItsProtocolQueryAndXtermDoesNot) {
  const std::string da1 = "\x1b[?62;22c";
  KeyDecoder kitty;
  decodeAll(kitty, readRecording("kitty-kitty1.tsv").front().bytes + da1);
  EXPECT_TRUE(kitty.keyboardProtocolOffered());
  KeyDecoder xterm;
  decodeAll(xterm, readRecording("xterm-mok2.tsv").front().bytes);
  EXPECT_FALSE(xterm.keyboardProtocolOffered());
}

TEST(KeyRecordings, ModifyOtherKeysAnswerIsRemembered) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.modifyOtherKeysConfirmed());
  decodeAll(decoder, readRecording("xterm-mok2.tsv").front().bytes);
  EXPECT_TRUE(decoder.modifyOtherKeysConfirmed());
  // Level 0 or a reset takes the confirmation back.
  decodeAll(decoder, "\x1b[>4;0m");
  EXPECT_FALSE(decoder.modifyOtherKeysConfirmed());
}

}  // namespace
}  // namespace kunnat::platform
