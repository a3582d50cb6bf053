# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the project's scripts: say FORMAT [ARGUMENT...] prints a line to standard error in the
# user's language, as the program does (FORMAT is a printf format and the msgid, in English; a
# translation keeps the order of its %s). The
# scripts run before anything is built, so the catalogs are compiled from po/ into a temporary
# folder at the first line told; without gettext's tools (a bare machine) the line is English.
kunnat_messages=
# translated MSGID: the msgid in the user's language, on standard output.
translated() {
  if [ -z "$kunnat_messages" ] && command -v msgfmt >/dev/null && command -v gettext >/dev/null; then
    local root language
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    kunnat_messages="$(mktemp -d)"
    trap 'rm -rf "$kunnat_messages"' EXIT
    while read -r language; do
      [ -n "$language" ] || continue
      mkdir -p "$kunnat_messages/$language/LC_MESSAGES"
      msgfmt -o "$kunnat_messages/$language/LC_MESSAGES/kunnat.mo" "$root/po/$language.po" || true
    done <"$root/po/LINGUAS"
  fi
  if [ -n "$kunnat_messages" ]; then
    TEXTDOMAINDIR="$kunnat_messages" gettext -d kunnat -- "$1"
  else
    printf '%s' "$1"
  fi
}
say() {
  local format
  format="$(translated "$1")"
  shift
  # shellcheck disable=SC2059 # the format is the message's own
  printf "$format\n" "$@" >&2
}
