// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing as an SVG document, written directly rather than through a graphics library so that
// each mark carries its own <title> and class: a browser shows the title on hover, and a script
// can pick the marks out. Texts stay text, in the fonts of the viewer.
#pragma once

#include <string>

#include "runtime/drawing/drawing.hpp"

namespace kunnat::runtime {

// The whole document, sized in points.
std::string svgOf(const Drawing& drawing);

}  // namespace kunnat::runtime
