#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/map.png, the picture of the map in the README: the example log drawn by the program
# itself as a PNG 600 pixels wide. Run it again after a change to the map.
#   scripts/map-picture.sh [build-dir]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/kunnat" ] || { cmake -S . -B "$build" >/dev/null && cmake --build "$build" -j 6 --target kunnat; }
kunnat=$(realpath "$build/kunnat")
(cd examples && LC_ALL=C.UTF-8 "$kunnat" --map ../docs/map.png --width 600 --title "examples/loki.adi" loki.adi)
echo "docs/map.png: $(wc -c <docs/map.png) bytes"
