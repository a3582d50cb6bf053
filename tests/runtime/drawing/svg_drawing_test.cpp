// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG of a drawing: each item as its element, a mark's title and class, text escaped for XML,
// one clip path for the areas that share it, a text too long for its room narrowed.
#include "runtime/drawing/svg_drawing.hpp"

#include <gtest/gtest.h>

namespace kunnat::runtime {
namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa". The tests use this where the number of elements matters and a plain find
// where presence is enough.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(SvgDrawing, EachItemIsItsElement) {
  Drawing drawing;
  drawing.width = 100;
  drawing.height = 50.5;
  drawing.title = "Kartta & <loki>";
  const Rect clip{1, 2, 30, 40};
  Area land;
  // A ring of two points encloses nothing and must add nothing to the path; the expected d
  // attribute therefore closes right after the first ring's Z.
  land.rings = {{{0, 0}, {10, 0}, {10, 10}}, {{1, 1}, {2, 2}}};  // the second is too short
  land.fill = Colour{0xee, 0xf1, 0xe4};
  land.clip = clip;
  // The copy keeps the clip of land, which is what lets the test expect one clipPath element with
  // two references to it.
  Area island = land;
  island.fill.reset();
  island.stroke = Colour{1, 2, 3};
  island.strokeWidth = 0.5;
  Mark circle;
  circle.centre = {10, 20};
  circle.radius = 2.5;
  circle.fill = {0, 0x72, 0xb2};
  circle.kind = "confirmed";
  // The title mixes UTF-8 letters, which must come out byte for byte, with quotes and angle
  // brackets, which must be escaped.
  circle.title = "001 Br\xc3\xa4nd\xc3\xb6 \"<x>\"";
  Mark diamond;
  diamond.shape = MarkShape::diamond;
  diamond.centre = {5, 5};
  diamond.radius = 1;
  Label label;
  label.at = {3, 4};
  label.text = "A & B";
  label.anchor = Anchor::end;
  label.bold = true;
  Label narrow = label;
  narrow.text = std::string(40, 'x');
  // Forty letters overrun a width of 50 and get a textLength. The label it was copied from sets no
  // maxWidth, so the attribute is expected just once.
  narrow.maxWidth = 50;
  drawing.items = {land, island, circle, diamond, label, narrow, Line{{0, 0}, {1, 1}, {}, 2}};

  const std::string svg = svgOf(drawing);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_NE(svg.find("width=\"100pt\" height=\"50.5pt\" viewBox=\"0 0 100 50.5\""),
            std::string::npos);
  EXPECT_NE(svg.find("<title>Kartta &amp; &lt;loki&gt;</title>"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "<clipPath id="), 1u);
  EXPECT_EQ(occurrences(svg, "clip-path=\"url(#clip0)\""), 2u);
  EXPECT_NE(svg.find("<path d=\"M0 0L10 0L10 10Z\" fill=\"#eef1e4\""), std::string::npos);
  // Each colour part takes two hex digits, so Colour{1, 2, 3} is #010203, and an area without a
  // fill says none.
  EXPECT_NE(svg.find("fill=\"none\" stroke=\"#010203\" stroke-width=\"0.5\""), std::string::npos);
  EXPECT_NE(svg.find("<circle cx=\"10\" cy=\"20\" r=\"2.5\" class=\"confirmed\" fill=\"#0072b2\""),
            std::string::npos);
  EXPECT_NE(svg.find("<title>001 Br\xc3\xa4nd\xc3\xb6 &quot;&lt;x&gt;&quot;</title></circle>"),
            std::string::npos);
  // The corners lie one radius from the centre (5,5), starting at the top: 5,4 then 6,5 then 5,6
  // then 4,5.
  EXPECT_NE(svg.find("<polygon points=\"5,4 6,5 5,6 4,5\""), std::string::npos);
  EXPECT_NE(svg.find("font-weight=\"bold\" text-anchor=\"end\" xml:space=\"preserve\">A &amp; "
                     "B</text>"),
            std::string::npos);
  EXPECT_EQ(occurrences(svg, "textLength=\"50\" lengthAdjust=\"spacingAndGlyphs\""), 1u);
  EXPECT_NE(svg.find("<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\""), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(SvgDrawing, ControlCharactersDoNotBreakTheXml) {
  Drawing drawing;
  Label label;
  // The literal is split because "\x01b" would be read as the single escape 0x1b. Each control
  // character is expected to become one blank.
  label.text = std::string(
      "a\x01"
      "b\x1b",
      4);
  drawing.items = {label};
  EXPECT_NE(svgOf(drawing).find(">a b </text>"), std::string::npos);
}

}  // namespace
}  // namespace kunnat::runtime
