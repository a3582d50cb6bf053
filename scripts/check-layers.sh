#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check, run by CTest: fails when a file includes what its folder may not see.
#   - only src/platform/ and src/main.cpp include OS, terminfo or cups headers: elsewhere in src/
#     an angle include must be a C++ standard header (tests of the pure layers may add GoogleTest;
#     src/runtime/text/messages.cpp alone includes <libintl.h>, the C library's gettext);
#   - src/platform/ headers are for src/main.cpp (and its command line and map), src/platform/ and
#     their tests alone;
#   - no upward include between the subsystems: runtime <- loading <- reports <- menu <- main.cpp,
#     and platform sees runtime only;
#   - the end-to-end tests run the binary and link none of its libraries, but may name its
#     constants (a default the help and the man page must state) from the headers that hold them;
#   - bench/ and fuzz/ stand where main.cpp stands, with the test support besides: they may see
#     every subsystem, so they call the program's own code rather than copy it.
# Usage: check-layers.sh [ROOT] (default: the project). Prints each offence and how many there are.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# The folders each kind of file may include from, by the quoted include's first folder.
allowed_for() {
  case "$1" in
    src/runtime/*)   echo "runtime" ;;
    src/platform/*)  echo "runtime platform" ;;
    src/loading/*)   echo "runtime loading" ;;
    src/reports/*)   echo "runtime loading reports" ;;
    src/menu/*)      echo "runtime loading reports menu" ;;
    src/main.cpp | src/command_line.* | src/usage.* | src/map_command.*) echo "runtime platform loading reports menu" ;;
    tests/runtime/*) echo "runtime support" ;;
    tests/platform/*) echo "runtime platform support" ;;
    tests/loading/*) echo "runtime loading support" ;;
    tests/reports/*) echo "runtime loading reports support" ;;
    tests/menu/*)    echo "runtime loading reports menu support" ;;
    tests/support/platform/*) echo "runtime platform support" ;;
    tests/support/*) echo "runtime support" ;;
    # The map's checks find a municipality's pixel where the program's own layout puts it.
    tests/e2e/map_e2e_test.cpp) echo "runtime platform loading reports support e2e" ;;
    tests/e2e/*)     echo "runtime platform loading support e2e" ;;
    bench/* | fuzz/*) echo "runtime platform loading reports menu support e2e" ;;
    *)               echo "unknown" ;;
  esac
}

# Whether angle includes are held to the C++ standard library (GoogleTest too in tests).
pure_angles() {
  case "$1" in
    src/runtime/* | src/loading/* | src/reports/* | src/menu/*) echo "std" ;;
    tests/runtime/* | tests/loading/* | tests/reports/* | tests/menu/*) echo "std+gtest" ;;
    *) echo "" ;;
  esac
}

offences=0
offence() {
  echo "$1: $2" >&2
  offences=$((offences + 1))
}

while IFS= read -r file; do
  allowed=" $(allowed_for "$file") "
  if [ "$allowed" = " unknown " ]; then
    offence "$file" "is in no layer: add its folder to scripts/check-layers.sh"
    continue
  fi
  angles="$(pure_angles "$file")"
  while IFS= read -r header; do
    case "$header" in
      \"*)
        name="${header//\"/}"
        folder="${name%%/*}"
        [ "$folder" = "$name" ] && continue  # a header beside the file
        [[ "$allowed" == *" $folder "* ]] || offence "$file" "may not include $header"
        ;;
      \<*)
        [ -z "$angles" ] && continue
        name="${header#<}"
        name="${name%>}"
        if [[ "$name" =~ ^[a-z_0-9]+$ ]]; then continue; fi
        # gettext is the C library's own; only the one file that wraps it may use it.
        if [ "$file" = src/runtime/text/messages.cpp ] && [ "$name" = libintl.h ]; then continue; fi
        if [ "$angles" = "std+gtest" ] && [[ "$name" == gtest/* || "$name" == gmock/* ]]; then
          continue
        fi
        offence "$file" "may not include the system header $header"
        ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^>"]*[>"]\).*/\1/p' "$file")
done < <(find src tests bench fuzz -name '*.cpp' -o -name '*.hpp' 2>/dev/null | grep -v '^tests/layers/' | sort)

echo "$offences forbidden includes"
[ "$offences" -eq 0 ]
