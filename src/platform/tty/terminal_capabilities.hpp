// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal in TERM can do, read once from terminfo into plain strings: cursor addressing,
// colours, blink, cursor visibility and shape, the alternate screen, keypad mode, the bell and the
// key strings. After loading, the entry itself is not needed again, so a display or a session built
// on it runs the same in tests; only the cursor moves are expanded from their patterns when first
// asked for, since a run needs a few dozen of the 2,000. It sends nothing itself.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/keyboard/key_decoder.hpp"
#include "runtime/output/screen.hpp"

namespace kunnat::platform {

struct TerminalCapabilities {
  std::string terminalName;
  // False when TERM had no usable terminfo entry and the ANSI defaults stand in.
  bool fromTerminfo = false;

  // Parameterless strings, each empty when the terminal lacks it.
  std::string clearAll;
  std::string clearToLineEnd;
  std::string clearToScreenEnd;
  std::string attributesOff;
  std::string blinkOn;
  std::string boldOn;
  std::string reverseOn;
  std::string cursorHide;
  std::string cursorShow;
  std::string cursorShowTall;
  std::string alternateScreenOn;
  std::string alternateScreenOff;
  std::string keypadOn;
  std::string keypadOff;
  std::string bellSound;
  // Cursor shapes through terminfo's Ss, or DECSCUSR itself where the terminal is known to take it
  // (useStandardCursorShapes); all three empty otherwise.
  std::string cursorUnderline;
  std::string cursorBlock;
  std::string cursorShapeReset;
  // The three come from the entry's own Ss.
  bool cursorShapesFromEntry = false;

  int colourCount = 0;
  // The terminal fills cleared cells with the current background, not with its default.
  bool clearKeepsBackground = false;
  // Writing the last column moves the cursor at once (no deferred wrap): the bottom right cell
  // of a terminal of exactly that size cannot be written without scrolling.
  bool wrapsImmediately = false;

  // Colour strings by PC colour number (0 black, 1 blue, ... 6 brown, 7 light grey, 8 dark grey
  // ... 15 white), already mapped to the terminal's own order. Empty without colour.
  std::array<std::string, 16> pcForeground;
  std::array<std::string, 8> pcBackground;
  // Only 8 colours: the bright foregrounds 8-15 are their dark colour plus bold.
  bool brightIsBold = false;

  // The parameterised patterns of cursor addressing (cup), of a move to a column of the same row
  // (hpa) and of a move by a count to the right (cuf), in terminfo's notation, padding included;
  // the last two may be empty. cursorAddress and the others expand them.
  std::string cursorAddressPattern;
  // The entry was found and has no cup (dumb, a printing terminal): nothing can draw a screen on
  // it, and the ANSI defaults above only stand in.
  bool entryCannotAddressCursor = false;
  std::string columnAddressPattern;
  std::string rightMovePattern;
  // Shorter moves: to the top left cell (home), to column 1 (cr), one row down (cud1) and one
  // column left (cub1). Any may be empty.
  std::string cursorHome;
  std::string carriageReturn;
  std::string cursorDown;
  std::string cursorLeft;
  // rep, the pattern that prints one character a number of times; empty without it.
  std::string repeatPattern;

  // The key strings of the entry that the key decoder knows (terminfoKeyNames), for its options.
  // Keys the entry lacks are left out.
  std::vector<runtime::TerminfoKey> keyStrings;

  // The string that puts the cursor on a cell of the 25x80 area, both counted from 1.
  const std::string& cursorAddress(int row, int column) const;
  // The hpa string for a column counted from 1; empty when the terminal lacks hpa.
  const std::string& columnAddress(int column) const;
  // The cuf string for count columns to the right; empty when the terminal lacks cuf.
  const std::string& rightMove(int count) const;
  // The rep string that prints the printable ASCII byte count times; empty without rep.
  std::string repeat(char byte, int count) const;

  // For a terminal known to take DECSCUSR (CSI n SP q) though its entry has no Ss: kitty, and
  // every terminal that answers the kitty keyboard protocol's query. An entry's own Ss stays.
  void useStandardCursorShapes();
  // DECSCUSR's shapes, steady like the Ss 4 and Ss 2 used above, and its reset to the shape the
  // user set up.
  static constexpr std::string_view decscusrUnderline = "\x1b[4 q";
  static constexpr std::string_view decscusrBlock = "\x1b[2 q";
  static constexpr std::string_view decscusrReset = "\x1b[0 q";

  // ANSI and xterm sequences for a terminal terminfo does not know: 8 colours with bold, no
  // background erase, no key strings.
  static TerminalCapabilities ansiDefaults(std::string terminalName);

 private:
  // Each move as expanded at its first use; an empty slot is not expanded yet. Sized at the first
  // move, since a run without a terminal needs none.
  mutable std::vector<std::string> cursorAddresses_;
  mutable std::vector<std::string> columnAddresses_;
  mutable std::vector<std::string> rightMoves_;
};

// Reads the terminfo entry of the terminal type term (the value of TERM). Falls back to the ANSI
// defaults when term is empty, unknown, or an entry that cannot address the cursor (then marked
// entryCannotAddressCursor). A TERM that
// names kitty gets the standard cursor shapes either way.
TerminalCapabilities loadTerminalCapabilities(std::string_view term);

}  // namespace kunnat::platform
