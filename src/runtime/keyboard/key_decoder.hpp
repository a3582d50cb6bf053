// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the bytes a terminal sends for its keys into key texts: xterm's CSI and SS3 forms with
// modifiers, modifyOtherKeys, the kitty keyboard protocol's CSI u forms, the Linux console,
// terminfo's key strings, and typed characters in UTF-8 or a single-byte locale. The terminal's
// answers to queries are swallowed and only remembered. Pure: bytes and the time in, key texts out;
// it does no I/O and reads no clock, so the lone-Esc timeout is tested without sleeping.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

// One key string of the terminal's terminfo entry: the bytes it sends, then the capability's name
// ("kf1", "kcub1", "kLFT5" ...). Names the decoder does not know are ignored.
using TerminfoKey = std::pair<std::string, std::string>;

struct KeyDecoderOptions {
  // True when typed characters arrive in UTF-8; otherwise each byte from 128 on is one character,
  // the one singleByteCharacters gives it.
  bool utf8 = true;
  std::array<char32_t, 256> singleByteCharacters = latin1();
  std::vector<TerminfoKey> terminfoKeys{};
  // The terminal's erase character from its line setup: when it is 8 or 127, the byte the
  // Backspace key sends, which decides what both bytes mean. It wins over terminfo's kbs, which
  // describes the terminal that TERM names: TERM=vt100 says 8 while most emulators behind it send
  // 127.
  std::optional<char> backspaceByte{};
  // How long an Esc waits for the rest of a sequence before it counts as the Esc key.
  std::chrono::milliseconds escapeTimeout{50};
  // The cursor style was asked for (DECRQSS, DCS $ q SP q ST) before DA1: until DA1's answer,
  // Esc P begins the answer, a DCS string up to ST, and not Alt-P.
  bool cursorStyleAsked = false;

  static std::array<char32_t, 256> latin1();
};

class KeyDecoder {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit KeyDecoder(KeyDecoderOptions options = {});

  // Appends bytes that arrived at the time now.
  void feed(std::string_view bytes, TimePoint now);
  // The oldest complete key text. A sequence still incomplete when its deadline has passed is
  // resolved first: a lone Esc becomes the Esc key, Esc O becomes Alt-O, and anything else
  // (Esc [, Esc Esc, a sequence cut short) is dropped.
  std::optional<Text> take(TimePoint now);
  // When an incomplete sequence must be resolved; std::nullopt when nothing waits on time.
  std::optional<TimePoint> deadline() const;
  // Drops the decoded keys and the bytes not yet decoded.
  void clear();
  // True once the terminal has answered that modifyOtherKeys level 2 is on.
  bool modifyOtherKeysConfirmed() const { return modifyOtherKeysLevel_ == 2; }
  // True once the terminal has answered the kitty keyboard protocol's query (CSI ? flags u)
  // before its answer to DA1: a terminal that does not know the query answers only DA1.
  bool keyboardProtocolOffered() const { return keyboardProtocolOffered_; }
  // How many whole keys wait to be taken.
  std::size_t keysWaiting() const { return keys_.size(); }
  // True while the bytes fed end inside a sequence (or one being skipped): the next bytes belong
  // to it.
  bool midSequence() const { return !waiting_.empty() || skippingSequence_; }
  // The DECSCUSR shape the terminal reported (DCS 1 $ r Ps SP q ST; 0 where Ps is left out), once
  // it answered the cursor-style request; std::nullopt before, and for a terminal that does not
  // know the request (DCS 0 $ r ST) or did not answer it.
  std::optional<int> cursorStyleReported() const { return cursorStyleReported_; }

 private:
  struct Step;
  void decodeWaiting(bool deadlinePassed);
  Step decodeOne(std::string_view bytes, bool deadlinePassed);
  Step decodeEscape(std::string_view bytes, bool deadlinePassed);
  // alt: the sequence came after an Esc of its own, which adds Alt to its key.
  Step decodeCsi(std::string_view bytes, bool deadlinePassed, bool alt);
  Step decodeSs3(std::string_view bytes, bool deadlinePassed, bool alt);
  Step decodeCharacter(std::string_view bytes, bool deadlinePassed);
  // An answer in a DCS string, Esc P to ST (Esc \\).
  Step decodeDeviceControl(std::string_view bytes);
  bool deviceControlAwaited() const;
  bool answerBegun(std::string_view bytes) const;
  Step decodeControlByte(unsigned char byte);
  // The key text of a whole CSI or SS3 sequence the terminfo entry names; never after an Esc of its
  // own (alt).
  std::optional<Text> terminfoKey(std::string_view sequence, bool alt) const;
  void rememberAnswer(std::string_view parameterText, char final);

  KeyDecoderOptions options_;
  // Terminfo strings by bytes, each with the key text it stands for (empty: a dropped key).
  std::map<std::string, Text, std::less<>> terminfo_;
  bool backspaceSendsCtrlH_ = false;
  int modifyOtherKeysLevel_ = 0;
  bool keyboardProtocolOffered_ = false;
  bool deviceAttributesAnswered_ = false;
  std::optional<int> cursorStyleReported_;
  // Set after an overlong control sequence: its remaining bytes are skipped up to its final byte.
  bool skippingSequence_ = false;
  // The overlong sequence is an answer, whose rest is skipped however late it comes.
  bool skippingAnswer_ = false;
  std::string waiting_;
  std::deque<Text> keys_;
  TimePoint lastFeed_{};
};

}  // namespace kunnat::runtime
