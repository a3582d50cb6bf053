// SPDX-License-Identifier: GPL-3.0-or-later
// An image of cairo's as a PNG file's bytes, written here rather than by cairo: cairo's writer
// tries every row filter at zlib's default level, which took 78 ms of a 115 ms map at 1200 px;
// rows unfiltered at level 1 take some 30 ms and come out smaller, as the image is mostly flat
// colour. zlib is loaded at the first PNG, as cairo is.
#pragma once

#include <cstdint>
#include <string>

namespace kunnat::platform {

// The rows of a CAIRO_FORMAT_RGB24 image: each pixel 32 bits in native order, 0xXXRRGGBB.
struct ImageRows {
  const std::uint8_t* data = nullptr;
  int width = 0, height = 0, stride = 0;
};

// The image as an 8-bit RGB PNG. PaintFailure when zlib cannot be loaded or fails.
std::string pngOf(const ImageRows& image);

}  // namespace kunnat::platform
