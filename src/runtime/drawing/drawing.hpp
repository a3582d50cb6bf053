// SPDX-License-Identifier: GPL-3.0-or-later
// A page drawing as plain data: filled areas, lines, marks and labels in page points (1/72 inch,
// y downwards), in the order they are painted. The map is laid out into one; SVG is written from it
// here and the platform paints it through cairo, so layout and painting meet only in this type.
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kunnat::runtime {

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

struct Point {
  double x = 0, y = 0;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Closed rings filled together (non-zero winding) and outlined; a ring of fewer than three points
// paints nothing.
struct Area {
  std::vector<std::vector<Point>> rings;
  std::optional<Colour> fill;
  std::optional<Colour> stroke;
  double strokeWidth = 0;
  std::optional<Rect> clip;  // nothing of it outside this
};

struct Line {
  Point from, to;
  Colour colour;
  double width = 1;
};

enum class MarkShape { circle, diamond, square };

// A symbol centred on a point; radius is half its width.
struct Mark {
  Point centre;
  MarkShape shape = MarkShape::circle;
  double radius = 1;
  Colour fill, stroke;
  double strokeWidth = 0;
  std::string kind;   // what it stands for, as a word (SVG: its class)
  std::string title;  // shown on hover where the format can (SVG: its <title>)
};

enum class Anchor { start, middle, end };

// One line of text whose baseline starts, centres or ends at the point.
struct Label {
  Point at;
  std::string text;
  double size = 10;  // the font's size in points
  bool bold = false;
  Anchor anchor = Anchor::start;
  Colour colour;
  // Wider than this, the text is narrowed to it; 0: no limit.
  double maxWidth = 0;
};

using DrawingItem = std::variant<Area, Line, Mark, Label>;

struct Drawing {
  double width = 0, height = 0;
  std::string title;  // the document's title
  std::vector<DrawingItem> items;
};

}  // namespace kunnat::runtime
