// SPDX-License-Identifier: GPL-3.0-or-later
// The control bytes the program gives a meaning to, by their ASCII names. What each one does is
// the reader's or the device's own rule; this only names them.
#pragma once

#include <cstdint>

namespace kunnat::runtime::controlByte {

inline constexpr std::uint8_t nul = 0x00;
inline constexpr std::uint8_t bell = 0x07;
inline constexpr std::uint8_t backspace = 0x08;
inline constexpr std::uint8_t tab = 0x09;
inline constexpr std::uint8_t lineFeed = 0x0A;
inline constexpr std::uint8_t verticalTab = 0x0B;
inline constexpr std::uint8_t formFeed = 0x0C;
inline constexpr std::uint8_t carriageReturn = 0x0D;
// Ctrl-Z: a data file ends at it.
inline constexpr std::uint8_t substitute = 0x1A;
inline constexpr std::uint8_t escape = 0x1B;
// The four separators, which the PC screen takes as cursor moves: right, left, up, down.
inline constexpr std::uint8_t fileSeparator = 0x1C;
inline constexpr std::uint8_t groupSeparator = 0x1D;
inline constexpr std::uint8_t recordSeparator = 0x1E;
inline constexpr std::uint8_t unitSeparator = 0x1F;
// The first byte that is not a control byte.
inline constexpr std::uint8_t space = 0x20;
inline constexpr std::uint8_t del = 0x7F;

// A C0 control byte or DEL.
constexpr bool isControl(std::uint8_t byte) { return byte < space || byte == del; }
// A byte of ASCII that is no control byte: the same glyph in every encoding a terminal may use.
constexpr bool isPrintableAscii(std::uint8_t byte) { return byte >= space && byte < del; }

}  // namespace kunnat::runtime::controlByte
