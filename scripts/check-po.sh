#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogs' check, run by CTest: po/kunnat.pot is what the sources make and po/man/kunnat.1.pot
# what the man page makes, every catalog of po/LINGUAS (the program's and the manual's) has every
# message of its template translated (none untranslated, none fuzzy), and msgfmt --check finds
# nothing wrong in them (format directives, plural forms, the header).
#   check-po.sh [ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
fresh="$(mktemp)"
trap 'rm -f "$fresh"' EXIT
scripts/update-po.sh "$fresh"
if ! diff -u po/kunnat.pot "$fresh" >&2; then
  echo "po/kunnat.pot is out of date with the sources: run scripts/update-po.sh" >&2
  exit 1
fi
# The manual's template, made anew in a copy of the page and its catalogs.
copy="$(mktemp -d)"
trap 'rm -f "$fresh"; rm -rf "$copy"' EXIT
mkdir -p "$copy/docs"
cp docs/kunnat.1.in "$copy/docs/"
cp -r po "$copy/"
scripts/update-man-po.sh "$copy"
if ! diff -u po/man/kunnat.1.pot "$copy/po/man/kunnat.1.pot" >&2; then
  echo "po/man/kunnat.1.pot is out of date with docs/kunnat.1.in: run scripts/update-po.sh" >&2
  exit 1
fi
failed=0
# catalog TEMPLATE: every message of the template there, translated, none fuzzy, msgfmt content.
check() {
  if ! msgcmp --use-untranslated "$1" "$2"; then
    echo "$1 lacks messages of $2: run scripts/update-po.sh" >&2
    failed=1
  fi
  statistics="$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$1" 2>&1)" || failed=1
  echo "$1: $statistics"
  if [[ "$statistics" == *fuzzy* || "$statistics" == *untranslated* ]]; then
    echo "$1: every message must be translated, and none fuzzy" >&2
    grep -B1 -A3 -e '^#, fuzzy' "$1" >&2 || true
    msgattrib --untranslated "$1" >&2 || true
    failed=1
  fi
}
while read -r language; do
  [ -n "$language" ] || continue
  check "po/$language.po" po/kunnat.pot
  check "po/man/$language.po" po/man/kunnat.1.pot
done < po/LINGUAS
exit "$failed"
