#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy over src/ with the committed .clang-tidy, a file a process, as many at once as there
# are cores, from the build's compile_commands.json. Prints each finding; fails on any.
# Usage: tidy.sh [BUILD_DIR] (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
[ -f "$build/compile_commands.json" ] || { echo "tidy.sh: no $build/compile_commands.json" >&2; exit 2; }
# The build is g++'s: a warning option clang does not know is no finding. Each clang-tidy counts
# the warnings it hid ("N warnings generated."), which says nothing here.
status=0
find src -name '*.cpp' -print0 | sort -z |
  xargs -0 -P "${JOBS:-$(nproc)}" -n 4 clang-tidy -p "$build" --quiet \
    --extra-arg=-Wno-unknown-warning-option 2>&1 |
  { grep -v -E '^[0-9]+ warnings? generated\.$' || true; } || status=$?
exit "$status"
