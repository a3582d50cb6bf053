// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/keyboard/key_decoder.hpp"

#include <algorithm>

#include "runtime/keyboard/key_table.hpp"
#include "runtime/keyboard/keys.hpp"
#include "runtime/text/control_bytes.hpp"
#include "runtime/text/utf8.hpp"

namespace kunnat::runtime {

struct KeyDecoder::Step {
  // Bytes taken from the front of the waiting bytes; ignored while incomplete.
  std::size_t length = 0;
  // Empty for a dropped key, an answer of the terminal or a malformed sequence.
  Text key;
  // The bytes so far begin a sequence whose rest has not come yet.
  bool incomplete = false;
};

namespace {

// No key sends a longer control sequence; beyond this one is junk and is skipped to its end.
constexpr std::size_t longestSequence = 32;
// Answers run longer (xterm's DA1 answer is 36 bytes).
constexpr std::size_t longestAnswer = 256;

bool isParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3f; }
bool isIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2f; }
bool isFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7e; }
// A control sequence whose parameters open with < = > or ? is private: no key sends one, the
// terminal's answers do.
bool isPrivateMarker(unsigned char b) { return b >= '<' && b <= '?'; }

// Where a sequence's parameter bytes end, from its third byte on, and where its final byte stands:
// bytes.size() while the sequence is still incomplete. SS3 sequences have no intermediate bytes.
struct SequenceScan {
  std::size_t parametersEnd;
  std::size_t finalAt;
};

SequenceScan scanSequence(std::string_view bytes, bool intermediates) {
  std::size_t i = 2;
  while (i < bytes.size() && isParameterByte(static_cast<unsigned char>(bytes[i]))) ++i;
  const std::size_t parametersEnd = i;
  while (intermediates && i < bytes.size() &&
         isIntermediateByte(static_cast<unsigned char>(bytes[i])))
    ++i;
  return {parametersEnd, i};
}

// An answer begun, not yet ended: however long the terminal takes to send its rest, it is no key.
bool isAnswerBegun(std::string_view bytes) {
  return bytes.size() > 2 && bytes[0] == controlByte::escape && bytes[1] == '[' &&
         isPrivateMarker(static_cast<unsigned char>(bytes[2]));
}

// The parameters of a control sequence, split at ';'. An empty or absent parameter is -1, and
// for each only its first ':' part counts (the kitty protocol adds alternate keys there).
class Parameters {
 public:
  explicit Parameters(std::string_view text) {
    int value = -1;
    bool inSubParameter = false;
    for (char c : text) {
      if (c == ';') {
        values_.push_back(value);
        value = -1;
        inSubParameter = false;
      } else if (c == ':') {
        inSubParameter = true;
      } else if (!inSubParameter && c >= '0' && c <= '9') {
        value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 0x7fffff);
      }
    }
    values_.push_back(value);
  }
  int at(std::size_t index, int fallback) const {
    return index < values_.size() && values_[index] >= 0 ? values_[index] : fallback;
  }
  std::size_t count() const { return values_.size(); }

 private:
  std::vector<int> values_;
};

Modifiers withAlt(Modifiers modifiers, bool alt) {
  modifiers.alt = modifiers.alt || alt;
  return modifiers;
}

std::optional<NamedKey> cursorFinal(char final) {
  switch (final) {
    case 'A':
      return NamedKey::up;
    case 'B':
      return NamedKey::down;
    case 'C':
      return NamedKey::right;
    case 'D':
      return NamedKey::left;
    case 'H':
      return NamedKey::home;
    case 'F':
      return NamedKey::end;
    case 'E':
    case 'G':
      return NamedKey::keypadCentre;
    case 'P':
      return NamedKey::f1;
    case 'Q':
      return NamedKey::f2;
    case 'R':
      return NamedKey::f3;
    case 'S':
      return NamedKey::f4;
    default:
      return std::nullopt;
  }
}

// The keys of the "CSI number ~" form: the vt220 numbering that xterm and the Linux console
// share. The console sends Shift-F1 to Shift-F8 as 25 to 34, which xterm would call F13 to F20.
Text tildeKeyText(int number, Modifiers modifiers) {
  switch (number) {
    case 1:
    case 7:
      return namedKeyText(NamedKey::home, modifiers);
    case 2:
      return namedKeyText(NamedKey::insert, modifiers);
    case 3:
      return namedKeyText(NamedKey::del, modifiers);
    case 4:
    case 8:
      return namedKeyText(NamedKey::end, modifiers);
    case 5:
      return namedKeyText(NamedKey::pageUp, modifiers);
    case 6:
      return namedKeyText(NamedKey::pageDown, modifiers);
    default:
      break;
  }
  int function = 0;
  bool shifted = false;
  if (number >= 11 && number <= 15) function = number - 10;
  if (number >= 17 && number <= 21) function = number - 11;
  if (number == 23 || number == 24) function = number - 12;
  if (number == 25 || number == 26) function = number - 24, shifted = true;
  if (number == 28 || number == 29) function = number - 25, shifted = true;
  if (number >= 31 && number <= 34) function = number - 26, shifted = true;
  if (function == 0) return {};
  modifiers.shift = modifiers.shift || shifted;
  return namedKeyText(functionKey(function), modifiers);
}

// The keypad in application mode, "SS3 letter": its digits and signs are typed characters.
std::optional<char32_t> keypadCharacter(char final) {
  if (final >= 'p' && final <= 'y') return U'0' + (final - 'p');
  switch (final) {
    case 'j':
      return U'*';
    case 'k':
      return U'+';
    case 'l':
      return U',';
    case 'm':
      return U'-';
    case 'n':
      return U'.';
    case 'o':
      return U'/';
    case 'X':
      return U'=';
    case 'M':
      return U'\r';
    case 'I':
      return U'\t';
    default:
      return std::nullopt;
  }
}

// Whether the Backspace key sends 8 rather than 127: by the terminal's erase character when it is
// one of the two, else by terminfo's kbs.
bool backspaceSendsCtrlH(const KeyDecoderOptions& options) {
  if (options.backspaceByte == controlByte::backspace ||
      options.backspaceByte == controlByte::del) {
    return options.backspaceByte == controlByte::backspace;
  }
  for (const auto& [bytes, name] : options.terminfoKeys) {
    if (name == "kbs") return bytes.size() == 1 && bytes[0] == controlByte::backspace;
  }
  return false;
}

}  // namespace

std::array<char32_t, 256> KeyDecoderOptions::latin1() {
  std::array<char32_t, 256> characters{};
  for (std::size_t i = 0; i < characters.size(); ++i) characters[i] = static_cast<char32_t>(i);
  return characters;
}

KeyDecoder::KeyDecoder(KeyDecoderOptions options)
    : options_(std::move(options)), backspaceSendsCtrlH_(backspaceSendsCtrlH(options_)) {
  for (const auto& [bytes, name] : options_.terminfoKeys) {
    // Only sequences: a terminfo entry must never turn an ordinary typed byte into a key.
    if (bytes.size() < 2 || bytes[0] != controlByte::escape) continue;
    if (std::optional<Text> keyText = terminfoKeyText(name)) terminfo_.emplace(bytes, *keyText);
  }
}

void KeyDecoder::feed(std::string_view bytes, TimePoint now) {
  // What waited past its deadline is complete as it stands; new bytes do not join it.
  std::optional<TimePoint> due = deadline();
  if (due && now >= *due) decodeWaiting(true);
  // Nor do they continue a junk sequence being skipped: a key that much later is a key.
  if (now >= lastFeed_ + options_.escapeTimeout && !skippingAnswer_) skippingSequence_ = false;
  waiting_.append(bytes);
  lastFeed_ = now;
  decodeWaiting(false);
}

std::optional<Text> KeyDecoder::take(TimePoint now) {
  std::optional<TimePoint> due = deadline();
  if (due && now >= *due) decodeWaiting(true);
  if (keys_.empty()) return std::nullopt;
  Text keyText = std::move(keys_.front());
  keys_.pop_front();
  return keyText;
}

std::optional<KeyDecoder::TimePoint> KeyDecoder::deadline() const {
  // Only an Esc waits on time; a character or an answer split across reads waits for its
  // remaining bytes.
  if (waiting_.empty() || waiting_[0] != controlByte::escape || answerBegun(waiting_))
    return std::nullopt;
  return lastFeed_ + options_.escapeTimeout;
}

void KeyDecoder::clear() {
  waiting_.clear();
  keys_.clear();
  skippingSequence_ = false;
  skippingAnswer_ = false;
}

void KeyDecoder::decodeWaiting(bool deadlinePassed) {
  std::size_t start = 0;
  while (start < waiting_.size()) {
    std::string_view rest = std::string_view(waiting_).substr(start);
    if (skippingSequence_) {
      auto b = static_cast<unsigned char>(rest[0]);
      if (isParameterByte(b) || isIntermediateByte(b)) {
        ++start;
        continue;
      }
      skippingSequence_ = false;
      skippingAnswer_ = false;
      if (isFinalByte(b)) ++start;
      continue;
    }
    Step step = decodeOne(rest, deadlinePassed);
    if (step.incomplete) break;
    if (!step.key.empty()) keys_.push_back(std::move(step.key));
    start += step.length;
  }
  waiting_.erase(0, start);
}

KeyDecoder::Step KeyDecoder::decodeOne(std::string_view bytes, bool deadlinePassed) {
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first == controlByte::escape) return decodeEscape(bytes, deadlinePassed);
  if (first < 0x80) return decodeControlByte(first);
  return decodeCharacter(bytes, deadlinePassed);
}

KeyDecoder::Step KeyDecoder::decodeControlByte(unsigned char byte) {
  // Most terminals send 127 for Backspace and 8 for Ctrl-Backspace, which is also Ctrl-H. Only
  // under modifyOtherKeys level 2 does Ctrl-H come as a sequence of its own and 8 mean
  // Ctrl-Backspace alone. A terminal whose Backspace sends 8 sends 127 for Ctrl-Backspace.
  if (byte == controlByte::del) {
    return {1, key::character(backspaceSendsCtrlH_ ? key::ctrlBackspace : key::backspace)};
  }
  if (byte == controlByte::backspace) {
    bool ctrlBackspace = modifyOtherKeysConfirmed() && !backspaceSendsCtrlH_;
    return {1, key::character(ctrlBackspace ? key::ctrlBackspace : key::backspace)};
  }
  if (byte == 0) return {1, key::extended(key::code::ctrl2)};
  return {1, key::character(byte)};
}

KeyDecoder::Step KeyDecoder::decodeEscape(std::string_view bytes, bool deadlinePassed) {
  if (bytes.size() == 1) {
    if (deadlinePassed) return {1, key::character(key::escape)};
    return Step{0, {}, true};
  }
  auto second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') return decodeCsi(bytes, deadlinePassed, false);
  if (second == 'O') return decodeSs3(bytes, deadlinePassed, false);
  if (second == 'P' && deviceControlAwaited()) return decodeDeviceControl(bytes);
  if (second == controlByte::escape) {
    // Esc before a whole sequence is Alt with that key (rxvt's way); Esc Esc alone is Alt-Esc.
    if (bytes.size() == 2) {
      if (deadlinePassed) return {2, {}};
      return Step{0, {}, true};
    }
    if (bytes[2] != '[' && bytes[2] != 'O') return {2, {}};
    Step inner = bytes[2] == '[' ? decodeCsi(bytes.substr(1), deadlinePassed, true)
                                 : decodeSs3(bytes.substr(1), deadlinePassed, true);
    if (!inner.incomplete) inner.length += 1;
    return inner;
  }
  auto match = terminfo_.find(bytes.substr(0, 2));
  if (match != terminfo_.end()) return {2, match->second};
  // The Linux console sends Shift-Tab as Esc Tab, which is also Alt-Tab; Alt-Tab is not a key of
  // the table, so Shift-Tab wins.
  if (second == '\t') return {2, key::extended(key::code::shiftTab)};
  // Finnish letters must never become Alt keys: Esc then a non-ASCII character is the Esc key
  // followed by that character.
  if (second >= 0x80) return {1, key::character(key::escape)};
  return {2, characterKeyText(second, {.alt = true})};
}

namespace {

// The key of a whole CSI sequence with neither intermediates nor a private marker, by its final
// byte and its parameters; the empty text where it is no key.
Text csiKeyText(unsigned char final, std::string_view parameterText, bool alt) {
  Parameters parameters(parameterText);
  Modifiers modifiers = withAlt(modifiersFromParameter(parameters.at(1, 1)), alt);
  switch (final) {
    case '~':
      if (parameters.at(0, 0) == 27) {
        // modifyOtherKeys: CSI 27 ; modifiers ; character ~
        return characterKeyText(static_cast<char32_t>(parameters.at(2, 0x110000)), modifiers);
      }
      return tildeKeyText(parameters.at(0, 0), modifiers);
    case 'u': {
      // The kitty keyboard protocol, and xterm's CSI u form of modifyOtherKeys: the key's code
      // point, or 13, 9, 127 and 27 for Enter, Tab, Backspace and Esc.
      auto character = static_cast<char32_t>(parameters.at(0, 0x110000));
      return isPrivateUseCode(character) ? privateUseKeyText(character, modifiers)
                                         : characterKeyText(character, modifiers);
    }
    case 'Z':
      modifiers.shift = true;
      return characterKeyText(U'\t', modifiers);
    default:
      break;
  }
  if (std::optional<NamedKey> named = cursorFinal(static_cast<char>(final))) {
    return namedKeyText(*named, modifiers);
  }
  return {};
}

}  // namespace

KeyDecoder::Step KeyDecoder::decodeCsi(std::string_view bytes, bool deadlinePassed, bool alt) {
  Step waitOrDrop = deadlinePassed ? Step{bytes.size(), {}} : Step{0, {}, true};
  if (bytes.size() == 2) return waitOrDrop;  // Alt-[ once the deadline passes: dropped
  if (bytes[2] == '[') {
    // The Linux console's F1 to F5: Esc [ [ A to Esc [ [ E.
    if (bytes.size() == 3) return waitOrDrop;
    auto final = static_cast<unsigned char>(bytes[3]);
    if (final >= 'A' && final <= 'E') {
      return {4, namedKeyText(functionKey(final - 'A' + 1), {.alt = alt})};
    }
    return {isFinalByte(final) ? 4u : 3u, {}};
  }
  const auto [parametersEnd, i] = scanSequence(bytes, true);
  if (i == bytes.size()) {
    const bool answer = !alt && isAnswerBegun(bytes);
    if (i > (answer ? longestAnswer : longestSequence)) {
      skippingSequence_ = true;
      skippingAnswer_ = answer;
      return {i, {}};
    }
    return answer ? Step{0, {}, true} : waitOrDrop;
  }
  auto final = static_cast<unsigned char>(bytes[i]);
  // A byte that cannot belong to the sequence ends it unfinished; that byte is decoded anew.
  if (!isFinalByte(final)) return {i, {}};
  std::string_view sequence = bytes.substr(0, i + 1);
  if (std::optional<Text> keyText = terminfoKey(sequence, alt)) return {sequence.size(), *keyText};
  if (parametersEnd != i) return {sequence.size(), {}};  // intermediates: no key has them
  std::string_view parameterText = bytes.substr(2, parametersEnd - 2);
  if (!parameterText.empty() && isPrivateMarker(static_cast<unsigned char>(parameterText[0]))) {
    rememberAnswer(parameterText, static_cast<char>(final));
    return {sequence.size(), {}};
  }
  return {sequence.size(), csiKeyText(final, parameterText, alt)};
}

KeyDecoder::Step KeyDecoder::decodeSs3(std::string_view bytes, bool deadlinePassed, bool alt) {
  // Esc O alone is Alt-O; with Shift held, xterm's metaSendsEscape sends just that.
  Step altO{2, characterKeyText(U'O', {.alt = true})};
  if (bytes.size() == 2) return deadlinePassed ? altO : Step{0, {}, true};
  const std::size_t i = scanSequence(bytes, false).finalAt;
  if (i == bytes.size()) {
    if (i > longestSequence) {
      skippingSequence_ = true;
      return {i, {}};
    }
    return deadlinePassed ? Step{bytes.size(), {}} : Step{0, {}, true};
  }
  auto final = static_cast<unsigned char>(bytes[i]);
  if (!isFinalByte(final)) return i == 2 ? altO : Step{i, {}};
  std::string_view sequence = bytes.substr(0, i + 1);
  if (std::optional<Text> keyText = terminfoKey(sequence, alt)) return {sequence.size(), *keyText};
  // Old xterms put the modifier straight after the O: Esc O 2 P is Shift-F1.
  Parameters parameters(bytes.substr(2, i - 2));
  Modifiers modifiers =
      withAlt(modifiersFromParameter(parameters.at(parameters.count() - 1, 1)), alt);
  if (std::optional<NamedKey> named = cursorFinal(static_cast<char>(final))) {
    return {sequence.size(), namedKeyText(*named, modifiers)};
  }
  if (std::optional<char32_t> character = keypadCharacter(static_cast<char>(final))) {
    return {sequence.size(), characterKeyText(*character, modifiers)};
  }
  return {sequence.size(), {}};
}

std::optional<Text> KeyDecoder::terminfoKey(std::string_view sequence, bool alt) const {
  // Terminfo describes the keys alone: behind an Esc of its own a sequence is decoded by its form.
  if (alt) return std::nullopt;
  auto match = terminfo_.find(sequence);
  if (match == terminfo_.end()) return std::nullopt;
  return match->second;
}

KeyDecoder::Step KeyDecoder::decodeCharacter(std::string_view bytes, bool) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (!options_.utf8) return {1, typedCharacterText(options_.singleByteCharacters[lead])};
  const Utf8Sequence sequence = decodeUtf8(bytes);
  switch (sequence.kind) {
    case Utf8Sequence::Kind::incomplete:
      return Step{0, {}, true};
    case Utf8Sequence::Kind::malformed:
      return {sequence.length, {}};
    case Utf8Sequence::Kind::character:
      break;
  }
  return {sequence.length, typedCharacterText(sequence.character)};
}

bool KeyDecoder::deviceControlAwaited() const {
  return options_.cursorStyleAsked && !deviceAttributesAnswered_;
}

bool KeyDecoder::answerBegun(std::string_view bytes) const {
  return isAnswerBegun(bytes) || (bytes.size() > 1 && bytes[0] == controlByte::escape &&
                                  bytes[1] == 'P' && deviceControlAwaited());
}

KeyDecoder::Step KeyDecoder::decodeDeviceControl(std::string_view bytes) {
  // Looked for within the longest answer alone, so that where the bytes were split changes nothing.
  const std::size_t end = bytes.substr(0, longestAnswer).find("\x1b\\", 2);
  if (end == std::string_view::npos) {
    // Never ended: the longest answer's worth dropped, so that the keys after it are keys again.
    if (bytes.size() >= longestAnswer) return {longestAnswer, {}};
    return Step{0, {}, true};
  }
  // DECRPSS: 1 $ r, the setting as it would be sent (Ps SP q), ST; older xterms say 0 $ r for a
  // valid request, and an invalid one has nothing after the r.
  const std::string_view text = bytes.substr(2, end - 2);
  const std::size_t report = text.find("$r");
  constexpr std::string_view cursorStyleFinal = " q";
  if (report == 1 && text.size() >= 3 + cursorStyleFinal.size() &&
      text.substr(text.size() - cursorStyleFinal.size()) == cursorStyleFinal) {
    const std::string_view shape = text.substr(3, text.size() - 3 - cursorStyleFinal.size());
    if (shape.find_first_not_of("0123456789") == std::string_view::npos && shape.size() <= 2)
      cursorStyleReported_ = Parameters(shape).at(0, 0);
  }
  return {end + 2, {}};
}

void KeyDecoder::rememberAnswer(std::string_view parameterText, char final) {
  // The terminals answer in the order asked, and DA1 is asked last: what comes after its answer
  // is no answer to this start's kitty query.
  if (parameterText[0] == '?' && final == 'u' && !deviceAttributesAnswered_) {
    keyboardProtocolOffered_ = true;
  }
  if (parameterText[0] == '?' && final == 'c') deviceAttributesAnswered_ = true;
  // The answer to the modifyOtherKeys query: CSI > 4 ; level m. Every other answer is swallowed
  // unread.
  if (final != 'm' || parameterText[0] != '>') return;
  Parameters parameters(parameterText.substr(1));
  if (parameters.at(0, -1) == 4) modifyOtherKeysLevel_ = parameters.at(1, 0);
}

}  // namespace kunnat::runtime
