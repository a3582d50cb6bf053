#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The translated man pages of a build follow the English one: the same sections, paragraphs and
# tagged paragraphs, so that a page put together from an older page or catalog shows here (po4a
# writes the text inline in its own way, so only the structure is compared).
#   check-man-pages.sh BUILD ROOT
set -euo pipefail
build=$1
root=$2
structure() { grep -E '^\.(SH|SS|TP|PP|RS|RE)' "$1" | sed 's/ .*//' ; }
failed=0
while read -r language; do
  [ -n "$language" ] || continue
  page="$build/man/$language/kunnat.1"
  if ! diff -u <(structure "$build/kunnat.1") <(structure "$page") >/dev/null; then
    echo "$page: its sections and paragraphs are not those of $build/kunnat.1" >&2
    failed=1
  fi
done <"$root/po/LINGUAS"
exit "$failed"
