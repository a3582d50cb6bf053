// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder beyond the recordings: typed characters, forms other terminals use, junk and
// answers, the Esc timeout, and the options (terminfo, Backspace, a single-byte locale).
#include "runtime/keyboard/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/keyboard/key_table.hpp"
#include "runtime/keyboard/keys.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

using std::chrono::milliseconds;
using support::Key;
// Printed as their names on a failure: <Ctrl-Left>, not the bytes.
using Keys = std::vector<Key>;

// A key text of one byte, in code page 437: ch(0x84) is the letter that arrives in UTF-8 as c3 a4.
Key ch(std::uint8_t byte) { return key::character(byte); }
// A key without a character, by its extended code: ext(75) is Left and ext(115) is Ctrl-Left.
Key ext(std::uint8_t code) { return key::extended(code); }

// The decoder is told the time with every feed and take, so the tests set the clock themselves and
// need no sleeping.
KeyDecoder::TimePoint at(int ms) { return KeyDecoder::TimePoint{} + milliseconds(ms); }

// Feeds everything at 0 ms and takes at 1000 ms, far past the 50 ms wait, so an Esc or a sequence
// left open at the end is settled and not held back. The decoder is the caller's, and what it has
// learnt from one call stays for the next.
Keys decodeAll(KeyDecoder& decoder, std::string_view bytes) {
  decoder.feed(bytes, at(0));
  Keys keys;
  while (std::optional<Text> k = decoder.take(at(1000))) keys.push_back(*k);
  return keys;
}

// The next key at the time ms, as a Key.
std::optional<Key> take(KeyDecoder& decoder, int ms) {
  if (std::optional<Text> keyText = decoder.take(at(ms))) return Key(*keyText);
  return std::nullopt;
}

struct Case {
  const char* what;
  std::string bytes;
  Keys expected;
};

// The modifier number in a sequence is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Hyper 16,
// Meta 32, Caps Lock 64, Num Lock 128. So 5 is Ctrl, 7 is Ctrl with Alt, 69 is Ctrl under Caps
// Lock and gives the same key as 5, while 17 and 33 are Hyper and Meta and give no key.
TEST(KeyDecoder, Sequences) {
  // In the broken UTF-8 row, c3 lacks its second byte, 80 stands alone, c1 a4 and e0 83 a4 are
  // overlong forms and ed a0 80 is a surrogate, so just the a and the z remain. Some literals are
  // split because a letter from a to f after a hex escape would be read as part of it.
  const Case cases[] = {
      {"Finnish and other code page 437 letters",
       "\xc3\xa4\xc3\xb6\xc3\xa5\xc3\x84\xc3\x96\xc3\x85\xc3\xa9",
       {ch(0x84), ch(0x94), ch(0x86), ch(0x8e), ch(0x99), ch(0x8f), ch(0x82)}},
      {"signs and box drawing", "\xc2\xbd\xe2\x94\x80\xc2\xa0", {ch(0xab), ch(0xc4), ch(0xff)}},
      {"superscript two is 253, dropped",
       "a\xc2\xb2"
       "b",
       {ch('a'), ch('b')}},
      {"a character code page 437 lacks is dropped", "\xe2\x82\xac\xf0\x9f\x98\x80", {}},
      {"the heart glyph of byte 3 is no Ctrl-C", "\xe2\x99\xa5", {}},
      {"broken UTF-8 is dropped, the byte after it kept",
       "\xc3"
       "a\x80\xc1\xa4\xe0\x83\xa4\xed\xa0\x80z",
       {ch('a'), ch('z')}},
      {"Ctrl-C and Ctrl-Z are plain keys", "\x03\x1a", {ch(3), ch(26)}},
      {"Ctrl-Space sends 0: Ctrl-2", std::string(1, '\0'), {ext(3)}},
      {"Esc then a Finnish letter is no Alt key", "\x1b\xc3\xa4", {ch(27), ch(0x84)}},
      {"unknown sequences are dropped whole",
       "\x1b[99~\x1b[1;5Y\x1b[12;3;4;5z\x1b[?25$y\x1bO5Z"
       "x",
       {ch('x')}},
      {"a control byte breaks a sequence and is kept", "\x1b[1;\x03", {ch(3)}},
      {"a sequence too long for any key is skipped to its end",
       "\x1b[" + std::string(40, '1') + "~a",
       {ch('a')}},
      {"answers are swallowed", "\x1b[?64;1;2c\x1b[>4;2m\x1b[>41;379;0c\x1b[?1;2$y", {}},
      {"modifyOtherKeys",
       "\x1b[27;5;13~\x1b[27;6;65~\x1b[27;3;113~\x1b[27;5;54~\x1b[27;5;45~",
       {ch(10), ch(1), ext(16), ch(30), ch(31)}},
      {"Ctrl with Alt has no code", "\x1b[27;7;97~\x1b[1;7P\x1b[1;7D", {}},
      {"CSI u",
       "\x1b[97;5u\x1b[13;5u\x1b[97;3u\x1b[57;3u\x1b[127;5u\x1b[9;5u",
       {ch(1), ch(10), ext(30), ext(128), ch(127)}},
      // The kitty keyboard protocol, one key a row.
      {"kitty: Esc whole", "\x1b[27u", {ch(27)}},
      {"kitty: Caps Lock ignored", "\x1b[97;69u", {ch(1)}},
      {"kitty: Num Lock ignored", "\x1b[97;133u", {ch(1)}},
      {"kitty: Ctrl-PrtSc", "\x1b[57361;5u", {ext(114)}},
      {"kitty: PrtSc alone is no key", "\x1b[57361u", {}},
      {"kitty: keypad Left", "\x1b[57417u", {ext(75)}},
      {"kitty: keypad Del", "\x1b[57426u", {ext(83)}},
      {"kitty: keypad Begin is no key", "\x1b[57427u", {}},
      {"kitty: keypad 0", "\x1b[57399u", {ch('0')}},
      {"kitty: Ctrl-keypad Enter", "\x1b[57414;5u", {ch(10)}},
      {"kitty: F13 is no key", "\x1b[57376u", {}},
      {"kitty: Caps Lock alone is no key", "\x1b[57358u", {}},
      {"kitty: Shift alone is no key", "\x1b[57441;2u", {}},
      {"kitty: Ctrl-F1", "\x1b[1;5P", {ext(94)}},
      {"kitty: F1", "\x1b[P", {ext(59)}},
      {"kitty: F3 as CSI R", "\x1b[R", {ext(61)}},
      {"kitty: F3 as CSI 13 ~", "\x1b[13~", {ext(61)}},
      {"kitty: a Finnish letter by its code", "\x1b[228u", {ch(0x84)}},
      {"kitty: Hyper-A is no key", "\x1b[97;17u", {}},
      {"kitty: Meta-A is no key", "\x1b[97;33u", {}},
      {"kitty: Hyper-Left is no key", "\x1b[1;17D", {}},
      {"old xterm SS3 with modifier", "\x1bO2P\x1bO5R", {ext(84), ext(96)}},
      {"vt220 and rxvt forms",
       "\x1b[11~\x1b[15~\x1b[7~\x1b[8~",
       {ext(59), ext(63), ext(71), ext(79)}},
      {"Esc before a sequence adds Alt", "\x1b\x1b[11~\x1b\x1b[A\x1b\x1bOQ", {ext(104), ext(105)}},
      {"Shift on the cursor block changes nothing", "\x1b[1;2D\x1b[3;2~", {ext(75), ext(83)}},
      {"keypad in application mode",
       "\x1bOp\x1bOy\x1bOk\x1bOM",
       {ch('0'), ch('9'), ch('+'), ch(13)}},
      {"Alt with punctuation or Esc is dropped", "\x1b,\x1b\x1b", {}},
      {"Alt-Enter and Alt-Backspace are dropped", "\x1b\x0d\x1b\x7f", {}},
  };
  for (const Case& c : cases) {
    // A new decoder for each row keeps an unfinished sequence or a recorded answer from leaking
    // into the next.
    KeyDecoder decoder;
    EXPECT_EQ(decodeAll(decoder, c.bytes), c.expected) << c.what;
  }
}

// A script of feeds and takes at given times: feed when bytes is set, else take and expect.
struct Step {
  int ms;
  // An empty {} in a row leaves this unset and makes the step a take; the step then expects no key
  // unless one is given.
  std::optional<std::string> bytes;
  std::optional<Key> expected = std::nullopt;
};

// One decoder lives through all the steps of a case, so their times must not run backwards.
struct TimedCase {
  const char* what;
  std::vector<Step> steps;
};

TEST(KeyDecoder, EscapeTimeout) {
  // Each new byte restarts the 50 ms wait. In the split sequence, Esc comes at 0 and "[1;5" at 20,
  // which moves the deadline to 70; the take at 60 finds nothing yet, and the D at 65 completes
  // Ctrl-Left. An a fed at 80 after a lone Esc is past the deadline of 50, so the two are separate
  // keys.
  const TimedCase cases[] = {
      {"a lone Esc is Esc after 50 ms", {{0, "\x1b"}, {0, {}}, {49, {}}, {50, {}, ch(27)}}},
      {"Esc [ then nothing is Alt-[, dropped",
       {{0, "\x1b["}, {100, {}}, {200, "a"}, {200, {}, ch('a')}}},
      {"Esc O then nothing is Alt-O", {{0, "\x1bO"}, {50, {}, ext(24)}}},
      {"a sequence split across reads",
       {{0, "\x1b"}, {20, "[1;5"}, {60, {}}, {65, "D"}, {65, {}, ext(115)}}},
      {"a key after the deadline is no Alt key",
       {{0, "\x1b"}, {80, "a"}, {80, {}, ch(27)}, {80, {}, ch('a')}}},
      {"a digit typed long after overlong junk is a digit",
       {{0, "\x1b[" + std::string(40, '1')}, {500, "7"}, {500, {}, ch('7')}}},
      {"a character split across reads waits without a deadline",
       {{0, "\xc3"}, {5000, {}}, {9000, "\xa4"}, {9000, {}, ch(0x84)}}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder decoder;
    for (const Step& step : c.steps) {
      if (step.bytes) {
        decoder.feed(*step.bytes, at(step.ms));
      } else {
        EXPECT_EQ(take(decoder, step.ms), step.expected) << c.what << " at " << step.ms << " ms";
      }
    }
    // Long after the last step nothing may be left over: a further key or a deadline still set
    // would mean that bytes stayed behind in the decoder.
    EXPECT_EQ(take(decoder, 100000), std::nullopt) << c.what;
    EXPECT_EQ(decoder.deadline(), std::nullopt) << c.what;
  }
}

// The answers to the start's queries, split at every byte and the rest sent at once, a little
// later or much later: never a key, and the kitty answer before DA1 is an offer wherever it is
// split. Only right after the Esc or the [ can a late rest not be told from keys typed by hand.
TEST(KeyDecoder, AnswersSplitAnywhereOrLateAreNoKeys) {
  // The kitty answer takes the first five bytes, so DA1's Esc is at index 5 and its [ at index 6.
  const std::string answers = "\x1b[?1u\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  for (int delay : {0, 30, 500}) {
    for (std::size_t at1 = 1; at1 < answers.size(); ++at1) {
      // Splits at 1 and 6 fall right after an Esc, those at 2 and 7 right after the [. Once 50 ms
      // have passed, such a beginning has already been settled as a key of its own.
      if (delay >= 50 && (at1 == 1 || at1 == 2 || at1 == 6 || at1 == 7)) continue;
      KeyDecoder decoder;
      decoder.feed(answers.substr(0, at1), at(0));
      EXPECT_EQ(take(decoder, delay), std::nullopt);
      // The a typed behind the answers shows where swallowing stops: it must come out as the one
      // key, neither lost with the answer nor preceded by pieces of it.
      decoder.feed(answers.substr(at1) + "a", at(delay));
      EXPECT_EQ(take(decoder, delay + 1000), ch('a')) << at1 << " after " << delay << " ms";
      EXPECT_EQ(take(decoder, delay + 1000), std::nullopt) << at1;
      EXPECT_TRUE(decoder.keyboardProtocolOffered()) << at1 << " after " << delay << " ms";
    }
  }
}

// A terminal answers queries in the order they were sent, so DA1's answer closes the matter: a
// protocol answer counts if it came earlier, whatever flags it carries, and is ignored afterwards.
TEST(KeyDecoder, KeyboardProtocolIsOfferedOnlyBeforeDa1) {
  const struct {
    const char* what;
    std::string bytes;
    bool offered;
  } cases[] = {
      {"kitty's answer, then DA1", "\x1b[?0u\x1b[?62;22c", true},
      {"flags already set by someone else", "\x1b[?31u\x1b[?62c", true},
      {"DA1 only, as xterm answers", "\x1b[?64;1;2c", false},
      {"a protocol answer after DA1 answers nothing asked now", "\x1b[?62c\x1b[?1u", false},
      {"nothing at all", "", false},
      {"keys in between change nothing", "ab\x1b[A\x1b[?1u\x1b[?62cc", true},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    // The keys are thrown away here; the call serves to run the bytes through the decoder.
    decodeAll(decoder, c.bytes);
    EXPECT_EQ(decoder.keyboardProtocolOffered(), c.offered) << c.what;
  }
}

// The answer to the cursor-style request (DECRQSS) is a DCS string, which opens as Alt-P does:
// it is taken for one only where it was asked for, and only before DA1's answer.
TEST(KeyDecoder, CursorStyleAnswerIsNoKeyAndTellsTheShape) {
  const std::string da1 = "\x1b[?62c";
  const Key altP = ext(key::code::altQ + 9);  // Alt-Q W E R T Y U I O P
  const struct {
    const char* what;
    std::string bytes;
    bool asked;
    // An answer that leaves the number out reports 0, while nullopt means that no cursor style was
    // reported at all.
    std::optional<int> shape;
    Keys keys;
  } cases[] = {
      {"xterm's answer, a steady block", "\x1bP1$r2 q\x1b\\" + da1 + "a", true, 2, {ch('a')}},
      {"an older xterm's 0 for a valid request", "\x1bP0$r4 q\x1b\\" + da1, true, 4, {}},
      {"no shape given", "\x1bP1$r q\x1b\\" + da1, true, 0, {}},
      {"not known to the terminal", "\x1bP0$r\x1b\\" + da1 + "a", true, std::nullopt, {ch('a')}},
      {"another setting's answer", "\x1bP1$r0m\x1b\\" + da1, true, std::nullopt, {}},
      {"split across reads is the same", "\x1bP1$r6 q\x1b\\" + da1, true, 6, {}},
      {"not asked: Alt-P", "\x1bP", false, std::nullopt, {altP}},
      {"after DA1: Alt-P", da1 + "\x1bP", true, std::nullopt, {altP}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(KeyDecoderOptions{.cursorStyleAsked = c.asked});
    Keys keys;
    // The row's own name picks how it is fed: one starting with "split" goes in byte by byte, all
    // at 0 ms so that no deadline falls between the bytes. Renaming that row would send it whole
    // and lose what it tests.
    if (std::string_view(c.what).rfind("split", 0) == 0) {
      for (char byte : c.bytes) decoder.feed(std::string(1, byte), at(0));
      while (std::optional<Text> k = decoder.take(at(1000))) keys.push_back(*k);
    } else {
      keys = decodeAll(decoder, c.bytes);
    }
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_EQ(decoder.cursorStyleReported(), c.shape) << c.what;
  }
}

// The wait counts from the latest byte, not from the Esc: bytes at 10 ms give 60, and one more at
// 30 ms moves the deadline to 80. Without waiting bytes there is no deadline.
TEST(KeyDecoder, DeadlineIsFiftyMillisecondsAfterTheLastByte) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  decoder.feed("\x1b[1", at(10));
  EXPECT_EQ(decoder.deadline(), at(60));
  decoder.feed(";", at(30));
  EXPECT_EQ(decoder.deadline(), at(80));
}

struct BackspaceCase {
  const char* what;
  std::vector<TerminfoKey> terminfo;
  bool modifyOtherKeys;
  // Two keys in order, the first for byte 8 and the second for byte 127.
  Keys forByte8AndByte127;
};

// Terminfo's kbs says which byte the Backspace key sends. If that is 8, byte 127 is
// Ctrl-Backspace, with or without modifyOtherKeys; otherwise both bytes are Backspace until the
// terminal reports modifyOtherKeys at level 2, when byte 8 becomes Ctrl-Backspace.
TEST(KeyDecoder, BackspaceAndCtrlBackspace) {
  const BackspaceCase cases[] = {
      {"Backspace sends 127: 8 is Ctrl-H", {{"\x7f", "kbs"}}, false, {ch(8), ch(8)}},
      {"no terminfo at all: the same", {}, false, {ch(8), ch(8)}},
      {"modifyOtherKeys 2: 8 can only be Ctrl-Backspace", {}, true, {ch(127), ch(8)}},
      {"Backspace sends 8: 127 is Ctrl-Backspace", {{"\x08", "kbs"}}, false, {ch(8), ch(127)}},
      {"Backspace sends 8, modifyOtherKeys 2", {{"\x08", "kbs"}}, true, {ch(8), ch(127)}},
  };
  for (const BackspaceCase& c : cases) {
    KeyDecoder decoder({.terminfoKeys = c.terminfo});
    // The terminal's report gives no key, but the decoder remembers the level, which the decoding
    // below depends on.
    if (c.modifyOtherKeys) decodeAll(decoder, "\x1b[>4;2m");
    EXPECT_EQ(decodeAll(decoder, "\x08\x7f"), c.forByte8AndByte127) << c.what;
  }
}

// A terminfo string overrides the built-in meaning of the same sequence, with two limits shown
// here: a lone ordinary byte such as q stays a character, and a name the decoder does not know
// leaves its sequence to be dropped.
TEST(KeyDecoder, TerminfoStringsAreConsultedFirst) {
  KeyDecoder decoder({.terminfoKeys = {
                          {"\x1b[11^", "kf25"},  // rxvt's Ctrl-F1
                          {"\x1b[25~", "kf3"},   // wins over the console's Shift-F1
                          {"\x1bOw", "kLFT5"},
                          {"\x1b[Z", "kcbt"},
                          {"q", "kf1"},  // an ordinary byte never becomes a key
                          {"\x1b[99~", "knownnot"},
                      }});
  EXPECT_EQ(decodeAll(decoder,
                      "\x1b[11^\x1b[25~\x1bOw\x1b[Z"
                      "q\x1b[99~"),
            (Keys{ext(94), ext(61), ext(115), ext(15), ch('q')}));
}

TEST(KeyDecoder, TerminfoNamesAllResolve) {
  for (const std::string& name : terminfoKeyNames()) {
    // One made-up sequence is bound to each name in turn, so a key that comes out is owed to the
    // name.
    KeyDecoder decoder({.terminfoKeys = {{"\x1b[5;1;1x", name}}});
    Keys keys = decodeAll(decoder, "\x1b[5;1;1x");
    // A name may stand for no key, but it may not give two, and a key it does give must be a valid
    // key text.
    ASSERT_LE(keys.size(), 1u) << name;
    if (!keys.empty()) {
      EXPECT_TRUE(isValidKeyText(keys[0].text)) << name;
    }
  }
  // Terminfo numbers function keys by twelves for each set of modifiers: kf26 is 24 + 2, Ctrl-F2,
  // code 95, and kf63 is 60 + 3, which reads as Alt-F3, code 106.
  KeyDecoder decoder(
      {.terminfoKeys = {{"\x1bOx", "kf63"}, {"\x1bOy", "kHOM5"}, {"\x1bOj", "kf26"}}});
  EXPECT_EQ(decodeAll(decoder, "\x1bOx\x1bOy\x1bOj"), (Keys{ext(106), ext(119), ext(95)}));
}

TEST(KeyDecoder, SingleByteLocale) {
  KeyDecoderOptions latin1{.utf8 = false};
  KeyDecoder decoder(latin1);
  // Each byte is a character by itself here. The first two are letters code page 437 has; b2 is
  // superscript two, dropped as it is in UTF-8, and c3 is a letter the code page lacks, not the
  // start of a pair.
  EXPECT_EQ(decodeAll(decoder, "\xe4\xf6\xb2\xc3"), (Keys{ch(0x84), ch(0x94)}));

  KeyDecoderOptions latin9{.utf8 = false};
  // One entry is replaced by the euro sign, which code page 437 lacks, so its byte gives no key;
  // the other bytes keep their meaning, as e4 shows.
  latin9.singleByteCharacters[0xa4] = U'\u20ac';
  KeyDecoder euro(latin9);
  EXPECT_EQ(decodeAll(euro, "\xa4\xe4"), (Keys{ch(0x84)}));
}

TEST(KeyDecoder, ClearDropsDecodedAndWaitingBytes) {
  KeyDecoder decoder;
  // Leaves both kinds of pending input: a and b are complete keys, and the rest is an open
  // sequence with a deadline.
  decoder.feed("ab\x1b[1;", at(0));
  decoder.clear();
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  // Had the open sequence survived, these two bytes would have completed it as Ctrl-Left instead
  // of being typed characters.
  EXPECT_EQ(decodeAll(decoder, "5D"), (Keys{ch('5'), ch('D')}));
}

}  // namespace
}  // namespace kunnat::runtime
