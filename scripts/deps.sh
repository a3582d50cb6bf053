#!/usr/bin/env bash
# Installs the Debian packages the build needs, and any named on the command line, when missing.
# As root it runs apt-get; as another user it prints the one line to run and fails.
set -euo pipefail

packages=(cmake make g++ pkg-config libncurses-dev libcups2-dev libcairo2-dev libfontconfig-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libvterm-dev poppler-utils "$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
