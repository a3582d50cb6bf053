// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing painted through cairo: a PDF of one page its size, a PNG of the width asked for, and a
// library that is missing named as such.
#include "platform/drawing/cairo_drawing.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace kunnat::platform {
namespace {

// Paints one small drawing, 200 by 100 with a mark and a label, and looks for its size in the
// bytes of the PDF and the PNG. A cairo name that no library has must make the load throw, with
// that name in the message.
runtime::Drawing smallDrawing() {
  runtime::Drawing drawing;
  drawing.width = 200;
  drawing.height = 100;
  drawing.title = "Kartta";
  runtime::Mark mark;
  mark.centre = {50, 50};
  mark.radius = 10;
  mark.fill = {0, 0x72, 0xb2};
  runtime::Label label;
  label.at = {100, 50};
  label.text = "\xc3\x85land";
  label.maxWidth = 5;
  drawing.items = {mark, label};
  return drawing;
}

std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast keeps a byte above 0x7f from turning negative where char is signed: the height 150
  // ends in 0x96. Width 300 is 00 00 01 2c, or 256 + 44.
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

TEST(DrawingPainter, PaintsAPdfPageAndAPngOfTheWidthAskedFor) {
  const std::unique_ptr<const DrawingPainter> painter = DrawingPainter::load();
  const std::string pdf = painter->pdf(smallDrawing(), "kunnat test");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 200 100 ]"), std::string::npos);
  const std::string png = painter->png(smallDrawing(), 300);
  // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk, whose width and height are
  // read at 16 and 20.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndianAt(png, 16), 300u);
  // The height follows the drawing's shape: 300 * 100 / 200 = 150.
  EXPECT_EQ(bigEndianAt(png, 20), 150u);
  EXPECT_TRUE(png.ends_with(std::string("IEND\xae\x42\x60\x82", 8)));
}

TEST(DrawingPainter, AMissingLibraryIsNamed) {
  CairoSonames sonames;
  sonames.cairo = "libcairo-nowhere.so.2";
  try {
    DrawingPainter::load(sonames);
    ADD_FAILURE();
  } catch (const PaintFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("libcairo-nowhere.so.2"), std::string::npos)
        << failure.what();
  }
}

}  // namespace
}  // namespace kunnat::platform
