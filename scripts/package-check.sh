#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (make deb) and checks it: exactly the files it should carry, a
# Depends: that names exactly the packages of the libraries the binary links, a Recommends: that
# names those of the libraries it loads at first use, a version that is the binary's own, and a
# man page that formats without a warning.
#   scripts/package-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

make deb >/dev/null
deb=$(ls build-deb/kunnat_*.deb)
work=$(mktemp -d /tmp/kunnat-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

expected_files=(
  ./usr/bin/kunnat
  ./usr/share/doc/kunnat/changelog.gz
  ./usr/share/doc/kunnat/README.md
  ./usr/share/doc/kunnat/examples/README.md
  ./usr/share/kunnat/OHC0.DAT ./usr/share/kunnat/OHC1.DAT ./usr/share/kunnat/OHC2.DAT
  ./usr/share/kunnat/OHC3.DAT ./usr/share/kunnat/OHC4.DAT ./usr/share/kunnat/OHC5.DAT
  ./usr/share/kunnat/OHC6.DAT ./usr/share/kunnat/OHC7.DAT ./usr/share/kunnat/OHC8.DAT
  ./usr/share/kunnat/OHC9.DAT ./usr/share/kunnat/loki.txt ./usr/share/kunnat/loki.adi
  ./usr/share/man/man1/kunnat.1.gz
)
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
[ "$("$binary" --version)" = "kunnat $version" ] || fail "the binary's --version is not $version"

zcat "$work/root/usr/share/man/man1/kunnat.1.gz" >"$work/kunnat.1"
warnings=$(groff -ww -z -man "$work/kunnat.1" 2>&1; mandoc -T lint "$work/kunnat.1" 2>&1)
[ -z "$warnings" ] || fail "the man page formats with warnings: $warnings"
grep -q "^\.TH KUNNAT 1 .*kunnat $version" "$work/kunnat.1" ||
  fail "the man page does not carry the version $version"

echo "package-check: $(basename "$deb"): ${#expected_files[@]} files; Depends: $(echo $depends); Recommends: $(dpkg-deb -f "$deb" Recommends)"
echo "package-check: passed"
