#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make deb's notice that the package's maintainer was guessed, in the user's language.
#   maintainer-notice.sh MAINTAINER SOURCE...   (SOURCE: password, mailname or hostname)
set -euo pipefail
. "$(dirname "$0")/../scripts/say.sh"
maintainer=$1
shift
sources=()
for source in "$@"; do
  case $source in
    password) sources+=("$(translated "the password file")") ;;
    mailname) sources+=("$(translated "the mail name")") ;;
    *) sources+=("$(translated "the host name")") ;;
  esac
done
if [ ${#sources[@]} -gt 1 ]; then
  # TRANSLATORS: where the name and where the address were found.
  where="$(printf "$(translated "%s and %s")" "${sources[0]}" "${sources[1]}")"
else
  where=${sources[0]}
fi
# TRANSLATORS: the maintainer as "NAME <ADDRESS>", then where it was found.
say "kunnat: the package's maintainer \"%s\" is from %s (set DEBFULLNAME and DEBEMAIL, or KUNNAT_MAINTAINER)" "$maintainer" "$where"
