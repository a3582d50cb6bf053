// SPDX-License-Identifier: GPL-3.0-or-later
// Loading terminfo. The terminfo headers define a macro for every capability's long name (bell,
// columns, lines ...), so they are included last and only here; capabilities are asked for by
// their short names. The entry is freed again once its strings are copied.
#include "platform/tty/terminal_capabilities.hpp"

#include <cassert>
#include <string>

#include "runtime/keyboard/key_decoder.hpp"
#include "runtime/keyboard/key_table.hpp"
#include "runtime/output/screen.hpp"
#include "runtime/text/control_bytes.hpp"

// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on

namespace kunnat::platform {

using runtime::screenColumns;
using runtime::terminfoKeyNames;

namespace {

// PC colour numbers in ANSI order: PC blue is ANSI 4, PC red is ANSI 1, PC brown is ANSI yellow.
constexpr std::array<int, 8> ansiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Drops terminfo's padding marks ("$<5>", "$<2*/>"): they are delays for tputs(), which is not
// used here, and today's terminals need none. Left in, they would show as text.
std::string withoutPadding(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "$<") {
      // The view between the marks stays empty when there is no closing '>', which the test below
      // treats as not padding.
      const std::size_t close = text.find('>', i + 2);
      const std::string_view inside =
          close == std::string_view::npos ? std::string_view() : text.substr(i + 2, close - i - 2);
      // Only digits, '.', '*' and '/' make a padding mark, so "$<" in any other text is kept byte
      // for byte. For "$<5>" the index jumps to the '>' and the loop's own step moves past it.
      if (!inside.empty() && inside.find_first_not_of("0123456789.*/") == std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string stringCapability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr answers null for a capability the entry lacks and (char*)-1 for a name that is no
  // string capability; both become the empty string here.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

bool hasString(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// Unlike stringCapability this keeps the padding marks: the result is a pattern for tiparm, and
// expand drops the marks from the expanded text.
std::string rawString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// Expands a parameterised string; tiparm needs only the pattern, not a loaded entry.
std::string expand(const std::string& pattern, int first, int second = 0) {
  // An absent capability arrives here as an empty pattern and stays empty, so callers can test the
  // result instead of asking for the capability first.
  if (pattern.empty()) return {};
  const char* result = tiparm(pattern.c_str(), first, second);
  return result == nullptr ? std::string() : withoutPadding(result);
}

std::string withParameters(const char* name, int first, int second = 0) {
  return expand(rawString(name), first, second);
}

// xterm-kitty, kitty, kitty-direct ...
bool namesKitty(std::string_view term) {
  // "xterm-kitty" is cut to "kitty" before the prefix test, while "xterm-256color" becomes
  // "256color" and fails it.
  if (term.rfind("xterm-", 0) == 0) term.remove_prefix(6);
  return term.rfind("kitty", 0) == 0;
}

// The PC colours in the entry's setaf and setab, or its setf and setb.
void loadColours(TerminalCapabilities& caps) {
  const int colours = tigetnum("colors");
  // tigetnum gives a negative number when the entry has no such figure, which is stored as 0
  // colours.
  caps.colourCount = colours > 0 ? colours : 0;
  // A pair counts only when both its strings exist. setaf and setab win over setf and setb, and
  // the choice also decides the numbering: the first pair takes ANSI order, the second PC order.
  const bool ansiColours = hasString("setaf") && hasString("setab");
  const bool pcColours = !ansiColours && hasString("setf") && hasString("setb");
  // Returning here leaves every colour string empty, and the display tests pcForeground[0] for
  // that to decide whether it has colour at all.
  if (caps.colourCount < 8 || !(ansiColours || pcColours)) return;
  const char* foreground = ansiColours ? "setaf" : "setf";
  const char* background = ansiColours ? "setab" : "setb";
  caps.brightIsBold = caps.colourCount < 16;
  for (int pc = 0; pc < 16; ++pc) {
    // PC 12 with setaf: 12 % 8 is 4, which maps to ANSI 1. With 16 colours or more 8 is added,
    // giving 9; with fewer it stays 1 and the display adds bold.
    int number = ansiColours ? ansiOfPc[pc % 8] : pc % 8;
    if (pc >= 8 && !caps.brightIsBold) number += 8;
    caps.pcForeground[pc] = withParameters(foreground, number);
  }
  for (int pc = 0; pc < 8; ++pc) {
    caps.pcBackground[pc] = withParameters(background, ansiColours ? ansiOfPc[pc] : pc);
  }
}

// Reads whatever entry setupterm made current, so it must run before del_curterm. Everything it
// returns is a copy and outlives the entry.
TerminalCapabilities fromLoadedEntry(std::string_view term) {
  TerminalCapabilities caps;
  caps.terminalName = std::string(term);
  caps.fromTerminfo = true;
  caps.clearAll = stringCapability("clear");
  caps.clearToLineEnd = stringCapability("el");
  caps.clearToScreenEnd = stringCapability("ed");
  caps.attributesOff = stringCapability("sgr0");
  caps.blinkOn = stringCapability("blink");
  caps.boldOn = stringCapability("bold");
  caps.reverseOn = stringCapability("rev");
  caps.cursorHide = stringCapability("civis");
  caps.cursorShow = stringCapability("cnorm");
  caps.cursorShowTall = stringCapability("cvvis");
  caps.alternateScreenOn = stringCapability("smcup");
  caps.alternateScreenOff = stringCapability("rmcup");
  caps.keypadOn = stringCapability("smkx");
  caps.keypadOff = stringCapability("rmkx");
  caps.bellSound = stringCapability("bel");
  caps.cursorHome = stringCapability("home");
  caps.carriageReturn = stringCapability("cr");
  caps.cursorDown = stringCapability("cud1");
  caps.cursorLeft = stringCapability("cub1");
  if (hasString("Ss")) {
    caps.cursorUnderline = withParameters("Ss", 4);
    caps.cursorBlock = withParameters("Ss", 2);
    caps.cursorShapeReset = withParameters("Ss", 0);
    caps.cursorShapesFromEntry = true;
  }
  // tigetflag is negative for a name that is no flag and 0 for one that is unset, hence the
  // comparisons with 0 instead of a plain truth test.
  caps.clearKeepsBackground = tigetflag("bce") > 0;
  // am alone means the cursor wraps on writing the last column; xenl beside it means the wrap is
  // put off, so the flag stays false.
  caps.wrapsImmediately = tigetflag("am") > 0 && tigetflag("xenl") <= 0;

  loadColours(caps);
  // Patterns are stored unexpanded, since their parameters are known only when a move is asked
  // for.
  caps.cursorAddressPattern = rawString("cup");
  caps.columnAddressPattern = rawString("hpa");
  caps.rightMovePattern = rawString("cuf");
  caps.repeatPattern = rawString("rep");
  for (const std::string& name : terminfoKeyNames()) {
    std::string bytes = stringCapability(name.c_str());
    if (!bytes.empty()) caps.keyStrings.emplace_back(std::move(bytes), name);
  }
  return caps;
}

}  // namespace

// The cache is filled from a const method and never emptied: a pattern changed after the first
// move would leave old strings in use, and two threads may not call this on one object at once.
const std::string& TerminalCapabilities::cursorAddress(int row, int column) const {
  assert(row >= 1 && row <= runtime::screenRows && column >= 1 && column <= screenColumns);
  if (cursorAddresses_.empty()) cursorAddresses_.resize(runtime::screenCells);
  std::string& move = cursorAddresses_[runtime::cellIndex(row, column)];
  // terminfo counts cells from 0, so cell (1, 1) passes 0 and 0; a pattern with %i, such as the
  // ANSI default, adds the one back and yields "\x1b[1;1H".
  if (move.empty()) move = expand(cursorAddressPattern, row - 1, column - 1);
  return move;
}

const std::string& TerminalCapabilities::columnAddress(int column) const {
  assert(column >= 1 && column <= screenColumns);
  if (columnAddresses_.empty()) columnAddresses_.resize(screenColumns);
  std::string& move = columnAddresses_[column - 1];
  if (move.empty()) move = expand(columnAddressPattern, column - 1);
  return move;
}

const std::string& TerminalCapabilities::rightMove(int count) const {
  assert(count >= 1 && count < screenColumns);
  if (rightMoves_.empty()) rightMoves_.resize(screenColumns);
  // Indexed by the count itself, so slot 0 stays unused and the largest count, screenColumns - 1,
  // takes the last slot.
  std::string& move = rightMoves_[count];
  if (move.empty()) move = expand(rightMovePattern, count);
  return move;
}

std::string TerminalCapabilities::repeat(char byte, int count) const {
  assert(runtime::controlByte::isPrintableAscii(static_cast<std::uint8_t>(byte)) && count >= 1);
  // rep takes the character's code as its first parameter and the count as its second: 'x' ten
  // times passes 120 and 10. Not cached, unlike the moves.
  return expand(repeatPattern, byte, count);
}

void TerminalCapabilities::useStandardCursorShapes() {
  // The underline string stands for all three shapes, so a second call changes nothing.
  // cursorShapesFromEntry stays false for shapes set here.
  if (!cursorUnderline.empty()) return;
  cursorUnderline = decscusrUnderline;
  cursorBlock = decscusrBlock;
  cursorShapeReset = decscusrReset;
}

TerminalCapabilities TerminalCapabilities::ansiDefaults(std::string terminalName) {
  TerminalCapabilities caps;
  caps.terminalName = std::move(terminalName);
  caps.clearAll = "\x1b[H\x1b[2J";
  caps.clearToLineEnd = "\x1b[K";
  caps.clearToScreenEnd = "\x1b[J";
  caps.attributesOff = "\x1b[m";
  caps.blinkOn = "\x1b[5m";
  caps.boldOn = "\x1b[1m";
  caps.reverseOn = "\x1b[7m";
  caps.cursorHide = "\x1b[?25l";
  caps.cursorShow = "\x1b[?25h";
  caps.alternateScreenOn = "\x1b[?1049h";
  caps.alternateScreenOff = "\x1b[?1049l";
  caps.bellSound = "\a";
  caps.cursorHome = "\x1b[H";
  caps.carriageReturn = "\r";
  caps.cursorDown = "\x1b[B";
  caps.cursorLeft = "\b";
  caps.colourCount = 8;
  caps.brightIsBold = true;
  // Foregrounds 8-15 repeat 0-7, as brightIsBold promises: PC 4 and PC 12 both give "\x1b[31m",
  // and the display adds bold for the second.
  for (int pc = 0; pc < 16; ++pc)
    caps.pcForeground[pc] = "\x1b[3" + std::to_string(ansiOfPc[pc % 8]) + "m";
  for (int pc = 0; pc < 8; ++pc)
    caps.pcBackground[pc] = "\x1b[4" + std::to_string(ansiOfPc[pc]) + "m";
  caps.cursorAddressPattern = "\x1b[%i%p1%d;%p2%dH";
  caps.columnAddressPattern = "\x1b[%i%p1%dG";
  caps.rightMovePattern = "\x1b[%p1%dC";
  return caps;
}

TerminalCapabilities loadTerminalCapabilities(std::string_view term) {
  const std::string name(term);
  TerminalCapabilities caps;
  // With a place to put the status, setupterm reports a missing entry there; given null it would
  // print a message and end the process.
  int status = 0;
  // Not stdout: the entry is only read here, and stdout may be a pipe of frames.
  if (!name.empty() && setupterm(name.c_str(), -1, &status) == OK && status == 1) {
    const bool addressesCursor = hasString("cup");
    if (addressesCursor) caps = fromLoadedEntry(name);
    // Freed on both paths, and only after fromLoadedEntry has copied its strings.
    del_curterm(cur_term);
    if (!addressesCursor) {
      caps = TerminalCapabilities::ansiDefaults(name);
      caps.entryCannotAddressCursor = true;
    }
  }
  // Catches an empty name, an unknown terminal and an entry whose cup is an empty string. The
  // defaults set just above have a pattern, so their entryCannotAddressCursor mark is not
  // overwritten.
  if (caps.cursorAddressPattern.empty()) caps = TerminalCapabilities::ansiDefaults(name);
  // kitty's own entry (xterm-kitty) has no Ss, though kitty takes DECSCUSR.
  if (namesKitty(name)) caps.useStandardCursorShapes();
  return caps;
}

}  // namespace kunnat::platform
