#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first run and the package on a bare Debian 12: builds a minimal root with debootstrap in a
# temporary folder and, inside it with chroot, runs the README's first steps as root and as a new
# normal user, then installs the package (make deb) in another copy, uses it and removes it. Prints
# the packages installed, the time and the disk used at each step. Needs root and the package
# mirror that this machine's apt sources name. Everything is unmounted and removed at the end.
#   scripts/fresh-root-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
jobs=6

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root-check: needs root (debootstrap, chroot, mounts)" >&2
  exit 1
fi
scripts/deps.sh debootstrap

# The first Debian mirror the apt sources name, in either of their two formats.
mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '$1 == "URIs:" { print $2; exit }')
[ -n "$mirror" ] || mirror=$(grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
  awk '{ print $2; exit }')
[ -n "$mirror" ] || { echo "fresh-root-check: no mirror in the apt sources" >&2; exit 1; }

work=$(mktemp -d /var/tmp/kunnat-root.XXXXXX)
mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
  done
  mounted=()
  # Never remove a folder that still has the machine's /dev or /proc under it.
  if findmnt -rn -o TARGET | grep -q "^$work"; then
    echo "fresh-root-check: still mounted under $work; left in place" >&2
    return 1
  fi
}
cleanup() { unmount_all && rm -rf --one-file-system "$work"; }
teardown() { unmount_all && rm -rf --one-file-system "$1"; }
trap cleanup EXIT

mount_in() {
  local root=$1
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount --bind /dev "$root/dev" && mounted+=("$root/dev")
  mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
}
packages_in() { chroot "$1" dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed'; }
# The disk a root uses, in KB, without apt's package lists and downloaded packages (apt-get clean).
kilobytes_in() { du -sxk --exclude="$1/var/cache/apt" --exclude="$1/var/lib/apt/lists" "$1" | cut -f1; }
report() {  # report ROOT LABEL PACKAGES-BEFORE KB-BEFORE SECONDS
  local kb=$(($(kilobytes_in "$1") - $4))
  echo "fresh-root-check: $2: $(($(packages_in "$1") - $3)) packages, $((kb / 1024)).$((kb % 1024 * 10 / 1024)) MB, $5 s"
}
in_root() { chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "${@:2}" </dev/null; }
as_user() { chroot "$1" /usr/sbin/runuser -l tester -c "$2" </dev/null; }

# The README's lines, read from it, so that the check runs what a reader would.
first_line=$(grep -m1 '^apt-get update && apt-get install' README.md)
# District 1: the log, then an Enter for each of its five pages, then the end.
listing_keys='1loki.txt\r21\r\r\r\r\r5'
check_listing() {  # the listing of district 1 reached its total
  grep -q 'Workittuja kuntia yht\. *[0-9]' "$1" || {
    echo "fresh-root-check: no listing in the frames of $2" >&2
    exit 1
  }
}

start=$SECONDS
debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 || {
  tail -20 "$work/debootstrap.log" >&2
  exit 1
}
echo "fresh-root-check: minimal root: $(packages_in "$work/base") packages, $(($(kilobytes_in "$work/base") / 1024)) MB, $((SECONDS - start)) s"

# As root: the first line, then make run and make test in a clone.
root="$work/as-root"
cp -a "$work/base" "$root"
mount_in "$root"
git clone -q "$repo" "$root/root/kunnat"
before=$(packages_in "$root") kb=$(kilobytes_in "$root") start=$SECONDS
in_root "$root" sh -c "$first_line" >"$work/first.log" 2>&1 || { tail "$work/first.log" >&2; exit 1; }
report "$root" "as root, the first line" "$before" "$kb" $((SECONDS - start))
before=$(packages_in "$root") kb=$(kilobytes_in "$root") start=$SECONDS
in_root "$root" sh -c "cd /root/kunnat && printf '$listing_keys' | make run JOBS=$jobs" >"$work/run.log" 2>&1 ||
  { tail -30 "$work/run.log" >&2; exit 1; }
check_listing "$work/run.log" "make run as root"
report "$root" "as root, make run" "$before" "$kb" $((SECONDS - start))
before=$(packages_in "$root") kb=$(kilobytes_in "$root") start=$SECONDS
in_root "$root" sh -c "cd /root/kunnat && make test JOBS=$jobs" >"$work/test.log" 2>&1 ||
  { tail -30 "$work/test.log" >&2; exit 1; }
report "$root" "as root, make test ($(grep -o 'tests passed, .*' "$work/test.log"))" "$before" "$kb" $((SECONDS - start))
teardown "$root"

# As a new normal user: root gives the first line; the user's make run prints the line to run as
# root and stops; root runs that line; then make run and make test work for the user.
root="$work/as-user"
cp -a "$work/base" "$root"
mount_in "$root"
in_root "$root" useradd -m -s /bin/bash tester
git clone -q "$repo" "$root/home/tester/kunnat"
chroot "$root" chown -R tester:tester /home/tester/kunnat
before=$(packages_in "$root") kb=$(kilobytes_in "$root") start=$SECONDS
in_root "$root" sh -c "$first_line" >"$work/first.log" 2>&1 || { tail "$work/first.log" >&2; exit 1; }
if as_user "$root" "cd kunnat && make run" >"$work/user-run.log" 2>&1; then
  echo "fresh-root-check: make run as a normal user did not stop for the packages" >&2
  exit 1
fi
su_line=$(sed -n "s/^  \(su -c '.*'\)$/\1/p" "$work/user-run.log")
[ -n "$su_line" ] || { cat "$work/user-run.log" >&2; exit 1; }
grep -q "^  sudo sh -c '.*--no-install-recommends" "$work/user-run.log" ||
  { echo "fresh-root-check: no sudo line" >&2; exit 1; }
# Root types the su line; su asks root for no password.
in_root "$root" sh -c "$su_line" >"$work/su.log" 2>&1 || { tail "$work/su.log" >&2; exit 1; }
as_user "$root" "cd kunnat && printf '$listing_keys' | make run JOBS=$jobs" >"$work/user-run.log" 2>&1 ||
  { tail -30 "$work/user-run.log" >&2; exit 1; }
check_listing "$work/user-run.log" "make run as a normal user"
report "$root" "as a normal user, make run (with the printed su line)" "$before" "$kb" $((SECONDS - start))
as_user "$root" "cd kunnat && make test JOBS=$jobs" >"$work/user-test.log" 2>&1 && {
  echo "fresh-root-check: make test as a normal user did not stop for the test packages" >&2
  exit 1
}
su_line=$(sed -n "s/^  \(su -c '.*'\)$/\1/p" "$work/user-test.log")
in_root "$root" sh -c "$su_line" >"$work/su.log" 2>&1 || { tail "$work/su.log" >&2; exit 1; }
as_user "$root" "cd kunnat && make test JOBS=$jobs" >"$work/user-test.log" 2>&1 ||
  { tail -30 "$work/user-test.log" >&2; exit 1; }
echo "fresh-root-check: as a normal user, make test: $(grep -o 'tests passed, .*' "$work/user-test.log")"
teardown "$root"

# The package: built here, installed on a bare root, used, removed.
make deb JOBS=$jobs >/dev/null 2>&1
deb=$(ls build-deb/kunnat_*.deb)
for recommends in without with; do
  root="$work/package-$recommends"
  cp -a "$work/base" "$root"
  mount_in "$root"
  cp "$deb" "$root/tmp/"
  in_root "$root" apt-get update -qq
  in_root "$root" dpkg-query -W -f='${Package}\n' | sort >"$work/before"
  before=$(packages_in "$root") kb=$(kilobytes_in "$root") start=$SECONDS
  option=--no-install-recommends
  [ $recommends = with ] && option=
  in_root "$root" apt-get install -y -qq $option "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
    { tail "$work/install.log" >&2; exit 1; }
  in_root "$root" dpkg-query -W -f='${Package}\n' | sort >"$work/after"
  report "$root" "apt-get install ./$(basename "$deb") $option, new: $(comm -13 "$work/before" "$work/after" | tr '\n' ' ')" \
    "$before" "$kb" $((SECONDS - start))
  in_root "$root" sh -c "cp -r /usr/share/kunnat /tmp/k && cd /tmp/k && printf '$listing_keys' | kunnat" \
    >"$work/package-run.log" 2>&1 || { tail -30 "$work/package-run.log" >&2; exit 1; }
  check_listing "$work/package-run.log" "the installed package"
  for p in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g'); do
    in_root "$root" dpkg-query -W -f='${Status}' "$p" | grep -q 'install ok installed' ||
      { echo "fresh-root-check: $p, which the package depends on, is not installed" >&2; exit 1; }
  done
  # The sheet as a PDF needs the recommended libraries; without them it is a printer fault.
  in_root "$root" sh -c "cd /tmp/k && printf '1loki.txt\\r30Ahvenanmaa\\rK5' |
    KUNNAT_PRINTER=pdf:/tmp/k/arkki.pdf kunnat" >"$work/pdf.log" 2>&1 || true
  if [ $recommends = with ]; then
    head -c 5 "$root/tmp/k/arkki.pdf" 2>/dev/null | grep -q '%PDF-' ||
      { echo "fresh-root-check: no PDF with the recommended packages" >&2; tail "$work/pdf.log" >&2; exit 1; }
    echo "fresh-root-check: the sheet as a PDF works with the recommended packages"
  else
    [ ! -e "$root/tmp/k/arkki.pdf" ] && grep -q 'Printterivirhe' "$work/pdf.log" ||
      { echo "fresh-root-check: a PDF without its libraries is no printer fault" >&2; exit 1; }
    echo "fresh-root-check: without them a PDF is a printer fault: $(grep -a -o 'kunnat: .*' "$work/pdf.log" | head -1)"
  fi
  in_root "$root" dpkg -L kunnat >"$work/files"
  if [ $recommends = without ]; then
    in_root "$root" apt-get install -y -qq --no-install-recommends man-db >/dev/null 2>&1
    in_root "$root" man -P cat kunnat 2>&1 | grep -q '^NAME' ||
      { echo "fresh-root-check: man kunnat shows no page" >&2; exit 1; }
    echo "fresh-root-check: man kunnat works (man-db added after the package)"
  fi
  in_root "$root" apt-get purge -y -qq kunnat >/dev/null 2>&1
  left=$(while read -r f; do [ -d "$root$f" ] || [ ! -e "$root$f" ] || echo "$f"; done <"$work/files")
  for d in /usr/share/kunnat /usr/share/doc/kunnat; do [ ! -e "$root$d" ] || left="$left $d"; done
  [ -z "$left" ] || { echo "fresh-root-check: left behind after the purge: $left" >&2; exit 1; }
  echo "fresh-root-check: the package removed leaves nothing behind"
  teardown "$root"
done
echo "fresh-root-check: passed"
