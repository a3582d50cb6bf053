// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/png_image.hpp"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/drawing/cairo_drawing.hpp"
#include "platform/printers/run_time_library.hpp"
#include "runtime/output/printer.hpp"

namespace kunnat::platform {

namespace {

// To call another function of zlib, add its name here.
#define KUNNAT_ZLIB_FUNCTIONS(X) \
  X(deflateInit_)                \
  X(deflate)                     \
  X(deflateEnd)                  \
  X(crc32)

// Turns rows of 32-bit pixels into the bytes of a PNG, through zlib functions bound at run time
// into one table that later calls reuse. pngOf gets that table, then appends signature, header,
// pixel and end chunks to one string. compressedRows packs each row to three bytes a pixel and
// feeds it to a single deflate stream, whose whole output becomes one chunk.
struct ZlibLibrary {
#define KUNNAT_ZLIB_MEMBER(name) decltype(&::name) name = nullptr;
  KUNNAT_ZLIB_FUNCTIONS(KUNNAT_ZLIB_MEMBER)
#undef KUNNAT_ZLIB_MEMBER
};

std::string cannotMakePng(const std::string& why) { return why; }

const ZlibLibrary& zlib() {
  // Initialised once, even when threads arrive together. If the binding throws, it stays
  // uninitialised and the next call tries again.
  static const ZlibLibrary library = [] {
    ZlibLibrary loaded;
    const RunTimeLibrary z("libz.so.1", cannotMakePng);
#define KUNNAT_ZLIB_LOOKUP(name) z.bind(#name, loaded.name);
    KUNNAT_ZLIB_FUNCTIONS(KUNNAT_ZLIB_LOOKUP)
#undef KUNNAT_ZLIB_LOOKUP
    return loaded;
  }();
  return library;
}

// Most significant byte first on any host: 1200 (0x4B0) is appended as 00 00 04 B0.
void appendBigEndian(std::string& out, std::uint32_t value) {
  for (const int shift : {24, 16, 8, 0}) out += static_cast<char>((value >> shift) & 0xff);
}

void appendChunk(const ZlibLibrary& z, std::string& out, const char* type, std::string_view data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is appended, because the CRC covers the type and the data but not the
  // length.
  const std::size_t start = out.size();
  out.append(type, 4);
  out.append(data);
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  appendBigEndian(
      out, static_cast<std::uint32_t>(z.crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// The rows, each after its filter byte (0, none), deflated as one stream.
std::string compressedRows(const ZlibLibrary& z, const ImageRows& image) {
  z_stream stream{};
  if (z.deflateInit_(&stream, 1, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK) {
    throw PaintFailure("zlib: deflateInit");
  }
  // Ends the stream on return and on a throw alike. The lambda must convert to a plain function
  // pointer, so it captures nothing and fetches the table again.
  const std::unique_ptr<z_stream, void (*)(z_stream*)> ending(
      &stream, [](z_stream* s) { zlib().deflateEnd(s); });
  // Starts as zeros, and the pixel loop writes from index 1 on, so row[0] stays the filter byte
  // for every row.
  std::vector<Bytef> row(1 + 3 * static_cast<std::size_t>(image.width));
  std::vector<Bytef> buffer(64 * 1024);
  std::string out;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* pixels = image.data + static_cast<std::ptrdiff_t>(y) * image.stride;
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t pixel = 0;
      // Read in native order, so the shifts below give red, green, blue on any host: 0x00FF8000
      // becomes FF 80 00.
      std::memcpy(&pixel, pixels + 4 * x, 4);
      Bytef* rgb = &row[1 + 3 * static_cast<std::size_t>(x)];
      rgb[0] = static_cast<Bytef>(pixel >> 16);
      rgb[1] = static_cast<Bytef>(pixel >> 8);
      rgb[2] = static_cast<Bytef>(pixel);
    }
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == image.height ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      status = z.deflate(&stream, flush);
      // Z_BUF_ERROR is let through: it only means that the last call filled the buffer exactly and
      // nothing was left to do.
      if (status == Z_STREAM_ERROR) throw PaintFailure("zlib: deflate");
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
  }
  return out;
}

}  // namespace

std::string pngOf(const ImageRows& image) {
  const ZlibLibrary* z = nullptr;
  try {
    z = &zlib();
  } catch (const runtime::PrinterFailure& failure) {
    throw PaintFailure(failure.reason());
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  appendBigEndian(header, static_cast<std::uint32_t>(image.width));
  appendBigEndian(header, static_cast<std::uint32_t>(image.height));
  // 8 bits a sample, RGB, deflate, adaptive filtering (each row says its own), no interlace.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  appendChunk(*z, png, "IHDR", header);
  appendChunk(*z, png, "IDAT", compressedRows(*z, image));
  appendChunk(*z, png, "IEND", "");
  return png;
}

}  // namespace kunnat::platform
