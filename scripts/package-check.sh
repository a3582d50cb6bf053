#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (make deb) and checks it: exactly the files it should carry, a
# Depends: that names exactly the packages of the libraries the binary links, a Recommends: that
# names those of the libraries it loads at first use, a version that is the binary's own, a man
# page that formats without a warning, no lintian error or warning, a hardened binary, the
# machine-readable copyright file, a Debian changelog that parses, and the maintainer found from
# the packager's settings as dch finds it.
#   scripts/package-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package

work=$(mktemp -d /tmp/kunnat-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

maintainer_name="Testi Pakkaaja" maintainer_address=pakkaaja@example.org
maintainer="$maintainer_name <$maintainer_address>"
env -u KUNNAT_MAINTAINER -u EMAIL -u NAME DEBFULLNAME="$maintainer_name" DEBEMAIL="$maintainer_address" \
  make deb >/dev/null
deb=$(ls build-deb/kunnat_*.deb)

expected_files=(
  ./usr/bin/kunnat
  ./usr/share/doc/kunnat/changelog.gz
  ./usr/share/doc/kunnat/changelog.Debian.gz
  ./usr/share/doc/kunnat/copyright
  ./usr/share/doc/kunnat/README.md
  ./usr/share/doc/kunnat/examples/README.md
  ./usr/share/kunnat/OHC0.DAT ./usr/share/kunnat/OHC1.DAT ./usr/share/kunnat/OHC2.DAT
  ./usr/share/kunnat/OHC3.DAT ./usr/share/kunnat/OHC4.DAT ./usr/share/kunnat/OHC5.DAT
  ./usr/share/kunnat/OHC6.DAT ./usr/share/kunnat/OHC7.DAT ./usr/share/kunnat/OHC8.DAT
  ./usr/share/kunnat/OHC9.DAT ./usr/share/kunnat/loki.txt ./usr/share/kunnat/loki.adi
  ./usr/share/kunnat/municipality-places.tsv ./usr/share/kunnat/finland-outline.tsv
  ./usr/share/man/man1/kunnat.1.gz
)
# Each language of po/LINGUAS: the messages' catalog and the manual.
while read -r language; do
  [ -n "$language" ] || continue
  expected_files+=(./usr/share/locale/"$language"/LC_MESSAGES/kunnat.mo
    ./usr/share/man/"$language"/man1/kunnat.1.gz)
done < po/LINGUAS
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$work/files"
printf '%s\n' "${expected_files[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files are not the expected ones"

dpkg-deb -x "$deb" "$work/root"
binary="$work/root/usr/bin/kunnat"

# Each library the binary names, where the dynamic linker finds it, and the package that owns it.
ldd "$binary" >"$work/ldd"
linked=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | while read -r soname; do
  path=$(awk -v lib="$soname" '$1 == lib && $2 == "=>" { print $3 }' "$work/ldd")
  [ -n "$path" ] || fail "$soname, which the binary links, is not found"
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null) ||
    fail "no package owns $path"
  echo "${owner%%:*}"
done | sort -u)
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | grep . | sort -u)
[ "$linked" = "$depends" ] || {
  diff -u <(echo "$linked") <(echo "$depends") | sed 's/^/  /' >&2
  fail "Depends: does not name exactly the packages of the linked libraries (- linked, + Depends)"
}

# A library the binary names as a string but does not link is one it loads at first use: no tool
# computes its package, so it must be among the hand-written Recommends.
recommends=$(dpkg-deb -f "$deb" Recommends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | grep . | sort -u)
readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u >"$work/needed"
strings -a "$binary" | grep -E '^lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)+$' | sort -u |
  comm -23 - "$work/needed" | while read -r soname; do
    path=$(ldconfig -p | awk -v lib="$soname" '$1 == lib { print $NF; exit }')
    [ -n "$path" ] || fail "$soname, which the binary loads, is not installed here"
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null) ||
      fail "no package owns $path"
    grep -qx "${owner%%:*}" <<<"$recommends" ||
      fail "${owner%%:*} ($soname, loaded at first use) is not in Recommends: $(echo $recommends)"
  done

version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-*}
[ "$("$binary" --version)" = "kunnat $upstream" ] || fail "the binary's --version is not $upstream"

zcat "$work/root/usr/share/man/man1/kunnat.1.gz" >"$work/kunnat.1"
warnings=$(groff -ww -z -man "$work/kunnat.1" 2>&1; mandoc -T lint "$work/kunnat.1" 2>&1)
[ -z "$warnings" ] || fail "the man page formats with warnings: $warnings"
grep -q "^\.TH KUNNAT 1 .*kunnat $upstream" "$work/kunnat.1" ||
  fail "the man page does not carry the version $upstream"
# The translated pages: po4a lays out their source lines as it likes (long, with trailing blanks),
# so mandoc's style notes are not counted; its warnings and groff's are.
while read -r language; do
  [ -n "$language" ] || continue
  page="$work/kunnat.$language.1"
  zcat "$work/root/usr/share/man/$language/man1/kunnat.1.gz" >"$page"
  warnings=$(groff -ww -z -man -K utf8 "$page" 2>&1; mandoc -T lint -W warning "$page" 2>&1)
  [ -z "$warnings" ] || fail "the $language man page formats with warnings: $warnings"
  grep -q "^\.TH KUNNAT 1 .*kunnat $upstream" "$page" ||
    fail "the $language man page does not carry the version $upstream"
done < po/LINGUAS

# lintian as a Debian maintainer runs it: an error or a warning fails; what it only notes is told.
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>"$work/lintian.err" || {
  cat "$work/lintian" "$work/lintian.err" >&2
  fail "lintian finds errors or warnings"
}
# Control flow protection is left out: Debian 12's dpkg-buildflags does not give it, and its own
# binaries lack it too.
hardening-check --nocfprotection "$binary" >"$work/hardening" ||
  { cat "$work/hardening" >&2; fail "the binary is not hardened"; }

# The copyright file is the tree's, in the machine-readable format, and each of its Files:
# patterns names files that are in the tree, so that the data's own paragraph follows the data.
copyright="$work/root/usr/share/doc/kunnat/copyright"
cmp -s docs/copyright "$copyright" || fail "the package's copyright file is not docs/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
sed -n 's/^Files: //p' "$copyright" | tr ' ' '\n' | grep -vx '\*' | while read -r pattern; do
  git ls-files -- "$pattern" | grep -q . || fail "the copyright file's $pattern names no file of the tree"
done

# The Debian changelog: one entry a released version, the newest this package's, signed by its
# maintainer, the one from the settings.
zcat "$work/root/usr/share/doc/kunnat/changelog.Debian.gz" >"$work/changelog"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "the package's maintainer is $(dpkg-deb -f "$deb" Maintainer), not $maintainer from the settings"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the Debian changelog's newest entry is not $version"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$maintainer" ] ||
  fail "the Debian changelog is not signed by $maintainer"
entries=$(dpkg-parsechangelog -l "$work/changelog" --all --format rfc822 | grep -c '^Version: ')
released=$(grep -c '^## [0-9]' CHANGELOG.md)
[ "$entries" = "$released" ] || fail "the Debian changelog has $entries entries for $released versions"

# The maintainer without KUNNAT_MAINTAINER is the one dch finds from the same settings, and where
# it had to guess (the lines told: 1), the configure says so in one line. Each case: the lines
# told, then the settings.
maintainer_cases=(
  "1"
  "0|DEBEMAIL=Nimi Toinen <toinen@example.org>"
  "0|EMAIL=kolmas@example.org|NAME=Nimi Kolmas"
  "0|DEBFULLNAME=Nimi Neljäs|DEBEMAIL=neljas@example.org|EMAIL=muu@example.org"
  "1|DEBFULLNAME=Nimi Viides"
)
configure() {  # configure SETTING... -- CMAKE-OPTION...: the maintainer found, in $work/configure.*
  local settings=()
  while [ "$1" != -- ]; do settings+=("$1"); shift; done
  shift
  env -i PATH="$PATH" HOME="$HOME" "${settings[@]}" cmake -S . -B "$work/configure" \
    -DKUNNAT_TESTS=OFF -DKUNNAT_PACKAGE=ON "$@" >"$work/configure.out" 2>"$work/configure.err"
  sed -n "s/^-- The package's maintainer: //p" "$work/configure.out"
}
for case in "${maintainer_cases[@]}"; do
  IFS='|' read -r -a settings <<<"$case"
  lines=${settings[0]} settings=("${settings[@]:1}") described=${settings[*]:-no settings}
  rm -f "$work/dch-changelog"
  env -i PATH="$PATH" HOME="$HOME" "${settings[@]}" EDITOR=true VISUAL=true dch --no-conf --create \
    --package kunnat --newversion 1.0-1 -c "$work/dch-changelog" x </dev/null >/dev/null 2>&1
  expected=$(dpkg-parsechangelog -l "$work/dch-changelog" -S Maintainer)
  found=$(configure "${settings[@]}" -- -UKUNNAT_MAINTAINER)
  [ "$found" = "$expected" ] || fail "with $described the maintainer is '$found', dch's '$expected'"
  [ "$(grep -c . "$work/configure.err")" = "$lines" ] ||
    fail "with $described the configure does not tell $lines lines: $(cat "$work/configure.err")"
done
found=$(configure DEBFULLNAME="Nimi Kuudes" DEBEMAIL=kuudes@example.org -- \
  -DKUNNAT_MAINTAINER="Nimi Ohitus <ohitus@example.org>")
[ "$found" = "Nimi Ohitus <ohitus@example.org>" ] || fail "KUNNAT_MAINTAINER does not override the settings"

echo "package-check: $(basename "$deb"): ${#expected_files[@]} files; Depends: $(echo $depends); Recommends: $(dpkg-deb -f "$deb" Recommends)"
echo "package-check: lintian: $(grep -c . "$work/lintian" || true) notes$(sed 's/^/; /' "$work/lintian" | tr -d '\n')"
echo "package-check: $(grep -c ': yes' "$work/hardening") hardening features; $entries changelog entries; maintainer from the settings: $maintainer"
echo "package-check: passed"
