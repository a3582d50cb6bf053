#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/sheet.png, the picture of the log sheet in the README: the example data's district 3
# printed through the program to a PDF, and its first page drawn whole by pdftoppm (poppler-utils)
# in grey at 72 dots an inch, which keeps the file small. Run it again after a change to the PDF.
#   scripts/sheet-picture.sh [build-dir]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/deps.sh poppler-utils
[ -x "$build/kunnat" ] || { cmake -S . -B "$build" >/dev/null && cmake --build "$build" -j 6 --target kunnat; }

work=$(mktemp -d /tmp/kunnat-picture.XXXXXX)
trap 'rm -rf "$work"' EXIT
kunnat=$(realpath "$build/kunnat")
# The title is typed as code page 437 bytes: 0x84 is a.
(cd examples && printf '1loki.txt\r33OH3-piirin kunnat kev\x84\x84ll\x84 1991\rK5' |
  KUNNAT_PRINTER="pdf:$work/sheet.pdf" "$kunnat" >/dev/null)
pdftoppm -png -gray -r 72 -f 1 -l 1 -singlefile "$work/sheet.pdf" "$work/sheet"
cp "$work/sheet.png" docs/sheet.png
echo "docs/sheet.png: $(wc -c <docs/sheet.png) bytes"
