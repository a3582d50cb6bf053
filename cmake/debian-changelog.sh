#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the package's Debian changelog from CHANGELOG.md: one entry for each released version
# ("## VERSION (YYYY-MM-DD)"), newest first, its items as the entry's items, wrapped to 80 columns,
# signed by the maintainer on the version's date (an hour apart for releases of one day).
# "Unreleased" has neither version nor date, so it stays out until it is released. The newest
# version must be the one the build is of.
#   cmake/debian-changelog.sh CHANGELOG.md VERSION REVISION "NAME <ADDRESS>" >changelog.Debian
set -eu
changes=$1 version=$2 revision=$3 maintainer=$4

newest=$(sed -n 's/^## \([0-9][^ ]*\) ([0-9-]*)$/\1/p' "$changes" | head -n 1)
if [ "$newest" != "$version" ]; then
  echo "debian-changelog: the newest version in $changes is ${newest:-none}, not $version" >&2
  exit 1
fi

awk -v revision="$revision" -v maintainer="$maintainer" '
  function flush(   n, i, words, line) {
    if (item == "") return
    n = split(item, words, " ")
    line = "  *"
    for (i = 1; i <= n; i++) {
      if (length(line) + 1 + length(words[i]) > 80 && line !~ /^ *\*?$/) {
        print line
        line = "   "
      }
      line = line " " words[i]
    }
    print line
    item = ""
  }
  function close_entry() {
    flush()
    if (open) { print ""; print " -- " maintainer "  " date }
    open = 0
  }
  # The first pass counts the releases of each day: a day of several signs them an hour apart,
  # the newest last, since Debian wants every entry dated after the one below it.
  NR == FNR {
    if (match($0, /^## [0-9][^ ]* \([0-9]+-[0-9]+-[0-9]+\)$/)) later[substr($3, 2, 10)]++
    next
  }
  /^## / {
    close_entry()
    if (match($0, /^## [0-9][^ ]* \([0-9]+-[0-9]+-[0-9]+\)$/)) {
      split($0, heading, " ")
      day = substr(heading[3], 2, 10)
      command = sprintf("LC_ALL=C date -u -R -d \"%s %02d:00\"", day, --later[day])
      if ((command | getline date) <= 0) {
        print "debian-changelog: " heading[2] " has no date that date(1) reads: " day >"/dev/stderr"
        failed = 1
        exit 1
      }
      close(command)
      # Entries are apart by one blank line, and none follows the last.
      if (entries++) print ""
      print "kunnat (" heading[2] "-" revision ") unstable; urgency=medium"
      print ""
      open = 1
    }
    next
  }
  !open { next }
  /^- / { flush(); item = substr($0, 3); next }
  /^[ \t]*$/ { flush(); next }
  { item = item " " $0 }
  END { if (!failed) close_entry() }
' "$changes" "$changes"
