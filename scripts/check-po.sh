#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogs' check, run by CTest: po/kunnat.pot is what the sources make, every catalog of
# po/LINGUAS has every message of it translated (none untranslated, none fuzzy), and msgfmt --check
# finds nothing wrong in them (format directives, plural forms, the header).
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
failed=0
while read -r language; do
  [ -n "$language" ] || continue
  if ! msgcmp --use-untranslated "po/$language.po" po/kunnat.pot; then
    echo "po/$language.po lacks messages of po/kunnat.pot: run scripts/update-po.sh" >&2
    failed=1
  fi
  statistics="$(LC_ALL=C msgfmt --check --statistics -o /dev/null "po/$language.po" 2>&1)" || failed=1
  echo "po/$language.po: $statistics"
  if [[ "$statistics" == *fuzzy* || "$statistics" == *untranslated* ]]; then
    echo "po/$language.po: every message must be translated, and none fuzzy" >&2
    grep -B1 -A3 -e '^#, fuzzy' "po/$language.po" >&2 || true
    msgattrib --untranslated "po/$language.po" >&2 || true
    failed=1
  fi
done < po/LINGUAS
exit "$failed"
