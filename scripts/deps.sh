#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing: those for building and running the program, with
# --tests also those for the tests and CI, with --package those and the package check's, and any
# named on the command line.
# As root it runs apt-get; as another user it prints the one line to run and fails.
#   scripts/deps.sh [--tests | --package] [PACKAGE...]
set -euo pipefail

# Building and running the program: all that `make` and `make run` need; one purpose a line.
build_packages=(
  cmake make g++ pkg-config  # the build
  libncurses-dev             # terminfo
  libcups2-dev               # the spooler client's header (its library is loaded at first use)
  libcairo2-dev libfontconfig-dev  # the PDF's headers (cairo and fontconfig load at the first PDF)
  zlib1g-dev                 # the map's PNG: zlib's header (the library loads at the first PNG)
  fonts-dejavu-core          # the PDF's monospaced font with every code page 437 glyph
  gettext                    # msgfmt: the Finnish and Swedish message catalogs
  po4a                       # the man page put together in Finnish and Swedish
)
# The tests and CI, on top of those (`make test`, `make deb`, the package check).
test_packages=(
  libgtest-dev libgmock-dev  # the tests
  libvterm-dev               # a terminal emulator that reads the screen back
  locales                    # the locales' sources: the tests make fi, sv and 8-bit ones with localedef
  ncurses-base ncurses-term  # terminfo entries of the recorded terminals, for the key tests
  dpkg-dev file              # make deb: dpkg-buildflags, dpkg-shlibdeps and the file type it needs
  groff-base mandoc          # the man page's lint
  clang-format               # the format check
  clang-tidy                 # make tidy: the static checks of src/ in CI
  poppler-utils              # pdftotext, pdfinfo, pdffonts: the PDF read back
)
# The package check (scripts/package-check.sh), on top of the tests'. Apart, because only that check
# needs them and they are many: some 160 packages on a bare system, six times what the tests add.
package_packages=(
  lintian                    # the package checked as Debian checks it
  devscripts                 # hardening-check on the binary; dch, the measure of the maintainer
)

packages=("${build_packages[@]}")
case ${1:-} in
  --tests) packages+=("${test_packages[@]}") && shift ;;
  --package) packages+=("${test_packages[@]}" "${package_packages[@]}") && shift ;;
esac
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Without recommends: they would about double what a bare machine gets.
install="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  . "$(dirname "$0")/say.sh"
  say "Missing packages. Run as root, one of:"
  echo "  su -c 'apt-get update && $install'" >&2
  echo "  sudo sh -c 'apt-get update && $install'" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
