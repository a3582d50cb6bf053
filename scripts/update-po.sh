#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes po/kunnat.pot anew from the sources (xgettext) and merges it into each catalog of
# po/LINGUAS (msgmerge): new messages come in untranslated, changed ones marked fuzzy, for a
# translator to finish. Locations are file names only and the entries sorted by msgid, so that a
# moved line changes nothing and two branches' new messages seldom meet.
# Then the manual's catalogs, po/man/ (scripts/update-man-po.sh).
#   scripts/update-po.sh [OUTPUT.pot]   (with OUTPUT, only the program's template, there: for the check)
set -euo pipefail
cd "$(dirname "$0")/.."
pot="${1:-po/kunnat.pot}"
# The project has no mail address for bugs, which xgettext would warn of each time.
find src -name '*.cpp' -o -name '*.hpp' | LC_ALL=C sort |
  xgettext --files-from=- --from-code=UTF-8 --language=C++ --keyword= --keyword=tr \
    --keyword=trn:1,2 --keyword=N_ --add-comments=TRANSLATORS: --add-location=file --sort-output \
    --package-name=kunnat --msgid-bugs-address=-- --output="$pot"
sed -i -e 's/charset=CHARSET/charset=UTF-8/' "$pot"
# The scripts' lines to the user (scripts/say.sh), joined into the same template.
find scripts cmake -name '*.sh' | LC_ALL=C sort |
  xgettext --files-from=- --join-existing --language=Shell --keyword= --keyword=say --keyword=translated \
    --add-comments=TRANSLATORS: --add-location=file --sort-output --package-name=kunnat \
    --msgid-bugs-address=-- --output="$pot"
# No creation date: a template made anew from the same sources is the same file, and the catalogs
# merged from it keep their headers.
sed -i -e '/^"POT-Creation-Date: /d' -e 's/charset=CHARSET/charset=UTF-8/' -e 's/^"Report-Msgid-Bugs-To: --/"Report-Msgid-Bugs-To: /' "$pot"
[ $# -eq 0 ] || exit 0
while read -r language; do
  [ -n "$language" ] || continue
  msgmerge --quiet --update --backup=none --sort-output --add-location=file "po/$language.po" "$pot"
done < po/LINGUAS
scripts/update-man-po.sh .
