// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/drawing/svg_drawing.hpp"

#include <cstdio>
#include <string_view>

#include "runtime/text/utf8.hpp"

namespace kunnat::runtime {

namespace {

// Turns a drawing into the text of one SVG document. svgOf makes an SvgWriter, whose document()
// writes the head, the title and the clip rectangles, then visits the items in order; each visit
// appends its element to the shared out_. Later elements paint over earlier ones, so that order
// must be kept. The clip rectangles have to be recorded before the items are written, because an
// area refers to its rectangle by an id that exists only from then on.
constexpr const char* fontFamily = "DejaVu Sans, Verdana, Arial, sans-serif";
// An average glyph of those fonts, in ems: enough to tell when a text outgrows its room.
constexpr double averageGlyphWidth = 0.56;

// Two decimals at most, without idle zeros: 12.50 gives "12.5" and 100.00 gives "100", the zeros
// before the point staying because the stripping stops at it.
std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A small negative value such as -0.001 prints as "-0.00" and is stripped to "-0".
  return text == "-0" ? "0" : text;
}

std::string colour(const Colour& c) {
  // Eight bytes hold the "#", six hex digits and the terminating null.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.red, c.green, c.blue);
  return buffer;
}

// The result goes into attribute values as well as element text, which is why the double quote is
// replaced too.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // XML 1.0 has no place for the other control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
          // The cast above matters where char is signed: without it every byte from 0x80 up, and
          // so each part of a longer UTF-8 character, would count as negative and turn into a
          // blank.
          out += ' ';
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    // Counts decoded characters rather than bytes, so "Å" is one and not two. The loop ends only
    // because each step removes at least one byte.
    text.remove_prefix(decodeUtf8(text).length);
    ++count;
  }
  return count;
}

class SvgWriter {
 public:
  explicit SvgWriter(const Drawing& drawing) : drawing_(drawing) {}

  // To be called once for a writer: out_ is moved away at the end, and clips_ stays filled, so a
  // second run would write no clip rectangles.
  std::string document() {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The size in points and the viewBox carry the same numbers, so one SVG unit is one point and
    // the items' coordinates are written unscaled.
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
            number(drawing_.width) + "pt\" height=\"" + number(drawing_.height) +
            "pt\" viewBox=\"0 0 " + number(drawing_.width) + " " + number(drawing_.height) +
            "\" font-family=\"" + fontFamily + "\">\n";
    if (!drawing_.title.empty()) out_ += "<title>" + escaped(drawing_.title) + "</title>\n";
    clipPaths();
    // The writer is itself the visitor, so a type added to DrawingItem does not compile until it
    // has an operator() here.
    for (const DrawingItem& item : drawing_.items) std::visit(*this, item);
    out_ += "</svg>\n";
    return std::move(out_);
  }

  void operator()(const Area& area) {
    // All rings go into one path so that they fill together. SVG fills by the nonzero rule unless
    // told otherwise, so an inner ring wound the opposite way leaves a hole.
    std::string path;
    for (const std::vector<Point>& ring : area.rings) {
      if (ring.size() < 3) continue;
      path += "M" + number(ring[0].x) + " " + number(ring[0].y);
      for (std::size_t i = 1; i < ring.size(); ++i) {
        path += "L" + number(ring[i].x) + " " + number(ring[i].y);
      }
      path += "Z";
    }
    if (path.empty()) return;
    out_ += "<path d=\"" + path + "\" fill=\"" + (area.fill ? colour(*area.fill) : "none") + "\"";
    if (area.stroke) {
      out_ += " stroke=\"" + colour(*area.stroke) + "\" stroke-width=\"" +
              number(area.strokeWidth) + "\" stroke-linejoin=\"round\"";
    }
    if (area.clip) out_ += " clip-path=\"url(#" + clipId(*area.clip) + ")\"";
    out_ += "/>\n";
  }

  void operator()(const Line& line) {
    out_ += "<line x1=\"" + number(line.from.x) + "\" y1=\"" + number(line.from.y) + "\" x2=\"" +
            number(line.to.x) + "\" y2=\"" + number(line.to.y) + "\" stroke=\"" +
            colour(line.colour) + "\" stroke-width=\"" + number(line.width) + "\"/>\n";
  }

  void operator()(const Mark& mark) {
    const double x = mark.centre.x, y = mark.centre.y, r = mark.radius;
    std::string shape;
    switch (mark.shape) {
      case MarkShape::circle:
        shape = "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" + number(r) + "\"";
        break;
      case MarkShape::diamond:
        // Top, right, bottom, left: centre 10,20 with radius 3 gives 10,17 13,20 10,23 7,20.
        shape = "<polygon points=\"" + number(x) + "," + number(y - r) + " " + number(x + r) + "," +
                number(y) + " " + number(x) + "," + number(y + r) + " " + number(x - r) + "," +
                number(y) + "\"";
        break;
      case MarkShape::square:
        shape = "<rect x=\"" + number(x - r) + "\" y=\"" + number(y - r) + "\" width=\"" +
                number(2 * r) + "\" height=\"" + number(2 * r) + "\"";
        break;
    }
    // This must name the element opened in the switch above, since it closes the tag when there is
    // a title.
    const std::string_view element = mark.shape == MarkShape::circle    ? "circle"
                                     : mark.shape == MarkShape::diamond ? "polygon"
                                                                        : "rect";
    if (!mark.kind.empty()) shape += " class=\"" + escaped(mark.kind) + "\"";
    shape += " fill=\"" + colour(mark.fill) + "\" stroke=\"" + colour(mark.stroke) +
             "\" stroke-width=\"" + number(mark.strokeWidth) + "\"";
    if (mark.title.empty()) {
      out_ += shape + "/>\n";
    } else {
      out_ +=
          shape + "><title>" + escaped(mark.title) + "</title></" + std::string(element) + ">\n";
    }
  }

  void operator()(const Label& label) {
    if (label.text.empty()) return;
    out_ += "<text x=\"" + number(label.at.x) + "\" y=\"" + number(label.at.y) + "\" font-size=\"" +
            number(label.size) + "\" fill=\"" + colour(label.colour) + "\"";
    if (label.bold) out_ += " font-weight=\"bold\"";
    if (label.anchor == Anchor::middle) out_ += " text-anchor=\"middle\"";
    if (label.anchor == Anchor::end) out_ += " text-anchor=\"end\"";
    // The width is an estimate: 20 characters at size 10 come to 20 * 0.56 * 10 = 112 points, so a
    // maxWidth of 100 sets textLength. A text that fits gets none, because textLength would
    // stretch it.
    if (label.maxWidth > 0 &&
        static_cast<double>(characters(label.text)) * averageGlyphWidth * label.size >
            label.maxWidth) {
      out_ += " textLength=\"" + number(label.maxWidth) + "\" lengthAdjust=\"spacingAndGlyphs\"";
    }
    out_ += " xml:space=\"preserve\">" + escaped(label.text) + "</text>\n";
  }

 private:
  void clipPaths() {
    for (const DrawingItem& item : drawing_.items) {
      const Area* area = std::get_if<Area>(&item);
      // A rectangle that already has an id is skipped, so areas with equal clips share one
      // clipPath.
      if (area == nullptr || !area->clip || !clipId(*area->clip).empty()) continue;
      const Rect& r = *area->clip;
      // Recorded before its element is written, because clipId finds only what is in clips_.
      clips_.push_back(r);
      out_ += "<clipPath id=\"" + clipId(r) + "\"><rect x=\"" + number(r.x) + "\" y=\"" +
              number(r.y) + "\" width=\"" + number(r.width) + "\" height=\"" + number(r.height) +
              "\"/></clipPath>\n";
    }
  }

  // The id of a clip rectangle already written; empty for one not yet written.
  std::string clipId(const Rect& rect) const {
    // The position in clips_ is the id, so entries may be added but not moved or removed while a
    // document is written.
    for (std::size_t i = 0; i < clips_.size(); ++i) {
      if (clips_[i] == rect) return "clip" + std::to_string(i);
    }
    return "";
  }

  const Drawing& drawing_;
  std::vector<Rect> clips_;
  std::string out_;
};

}  // namespace

std::string svgOf(const Drawing& drawing) { return SvgWriter(drawing).document(); }

}  // namespace kunnat::runtime
