#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual's catalogs: po4a takes the paragraphs of docs/kunnat.1.in into po/man/kunnat.1.pot and
# merges them into po/man/LANG.po for each language of po/LINGUAS (new ones untranslated, changed
# ones fuzzy). The build puts each translated page together (cmake/translations.cmake).
#   scripts/update-man-po.sh ROOT   (ROOT holds docs/kunnat.1.in and po/: the tree, or a copy of it)
set -euo pipefail
cd "$1"
config="$(mktemp)"
trap 'rm -f "$config"' EXIT
{
  echo "[po4a_langs] $(grep -E '^[a-z]' po/LINGUAS | tr '\n' ' ')"
  echo '[po4a_paths] po/man/kunnat.1.pot $lang:po/man/$lang.po'
  echo '[options] --porefs file --master-charset UTF-8 --localized-charset UTF-8 --package-name kunnat'
  echo '[type: man] docs/kunnat.1.in'
} >"$config"
po4a --quiet --no-translations "$config"
# No creation date, as in the program's template: the same page gives the same files.
sed -i -e '/^"POT-Creation-Date: /d' po/man/kunnat.1.pot po/man/*.po
