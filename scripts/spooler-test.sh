#!/usr/bin/env bash
# Prints through a real print spooler. Starts the spooler daemon (installed from Debian's packages
# when missing) unless one runs already, adds three raw test queues whose backends capture, fail or
# never see the job, runs the spooler tests against them, and takes it all down again: the queues,
# the backends, and the daemon if this script started it. Needs root.
#   scripts/spooler-test.sh [build-dir]        (default: build)
# Sourced pieces for longer runs: spooler_up, spooler_down, and the exported queue settings.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ "$(id -u)" -ne 0 ]; then
  echo "spooler-test: needs root (it installs backends and adds queues)" >&2
  exit 1
fi
scripts/deps.sh cups cups-client cups-daemon

backend_dir="$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)/backend"
work=$(mktemp -d /tmp/kunnat-spooler.XXXXXX)
started_pid=""

export KUNNAT_SPOOLER_QUEUE=kunnattest
export KUNNAT_SPOOLER_CAPTURE="$work/captured.prn"
export KUNNAT_SPOOLER_FAILING_QUEUE=kunnattest-failing
export KUNNAT_SPOOLER_REJECTING_QUEUE=kunnattest-rejecting

scheduler_running() { lpstat -r 2>/dev/null | grep -q "is running"; }

install_backends() {
  # A backend that is not world-executable runs as root, so it may write anywhere under /tmp.
  cat >"$backend_dir/kunnatcapture" <<'BACKEND'
#!/bin/sh
# Test backend: the job, untouched, to the file the device URI names (kunnatcapture:/path).
if [ $# -eq 0 ]; then echo 'file kunnatcapture "Unknown" "kunnat capture"'; exit 0; fi
out=${DEVICE_URI#kunnatcapture:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi >"$out.part" || exit 1
mv "$out.part" "$out"
BACKEND
  cat >"$backend_dir/kunnatfail" <<'BACKEND'
#!/bin/sh
# Test backend: a printer that fails every job.
if [ $# -eq 0 ]; then echo 'file kunnatfail "Unknown" "kunnat failing"'; exit 0; fi
[ $# -ge 6 ] || cat >/dev/null
echo "ERROR: kunnat test printer fails every job" >&2
exit 1
BACKEND
  chown root:root "$backend_dir/kunnatcapture" "$backend_dir/kunnatfail"
  chmod 0700 "$backend_dir/kunnatcapture" "$backend_dir/kunnatfail"
}

remove_queues() {
  local q
  for q in "$KUNNAT_SPOOLER_QUEUE" "$KUNNAT_SPOOLER_FAILING_QUEUE" "$KUNNAT_SPOOLER_REJECTING_QUEUE"; do
    lpadmin -x "$q" 2>/dev/null || true
  done
}

spooler_up() {
  install_backends
  if ! scheduler_running; then
    /usr/sbin/cupsd -f &
    started_pid=$!
    for _ in $(seq 100); do
      scheduler_running && break
      kill -0 "$started_pid" 2>/dev/null || { echo "spooler-test: cupsd did not start" >&2; exit 1; }
      sleep 0.1
    done
    scheduler_running || { echo "spooler-test: cupsd does not answer" >&2; exit 1; }
  fi
  remove_queues
  # No model: a raw queue, so the job's bytes go to the backend untranslated. Raw queues are
  # deprecated in this spooler's 2.x line but still work; lpadmin may warn about it.
  lpadmin -p "$KUNNAT_SPOOLER_QUEUE" -E -v "kunnatcapture:$KUNNAT_SPOOLER_CAPTURE" 2>&1 | grep -v -i deprecated || true
  lpadmin -p "$KUNNAT_SPOOLER_FAILING_QUEUE" -E -v "kunnatfail:/" \
    -o printer-error-policy=abort-job 2>&1 | grep -v -i deprecated || true
  lpadmin -p "$KUNNAT_SPOOLER_REJECTING_QUEUE" -E -v "kunnatcapture:$work/rejected.prn" 2>&1 |
    grep -v -i deprecated || true
  cupsreject "$KUNNAT_SPOOLER_REJECTING_QUEUE"
}

spooler_down() {
  remove_queues
  rm -f "$backend_dir/kunnatcapture" "$backend_dir/kunnatfail"
  if [ -n "$started_pid" ]; then
    kill "$started_pid" 2>/dev/null || true
    wait "$started_pid" 2>/dev/null || true
    started_pid=""
  fi
  rm -rf "$work"
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then return 0; fi

trap spooler_down EXIT
if [ ! -x "$build/tests/platform_tests" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$build" -j 6 --target platform_tests
fi
[ -x "$build/kunnat" ] || cmake --build "$build" -j 6 --target kunnat
spooler_up
output=$("$build/tests/platform_tests" --gtest_filter='SpoolerPrinter.*' 2>&1) || {
  echo "$output"
  exit 1
}
echo "$output"
if grep -q "SKIPPED \]" <<<"$output"; then
  echo "spooler-test: a spooler test was skipped although its queue is set up" >&2
  exit 1
fi

# A whole sheet through the program: the queue must carry exactly the bytes that a file receives.
kunnat=$(realpath "$build/kunnat")
sheet_keys=$'1loki.txt\r30Ahvenanmaa\rK5'
rm -f "$KUNNAT_SPOOLER_CAPTURE"
: >"$work/sheet.prn"
(cd examples && printf '%s' "$sheet_keys" | KUNNAT_PRINTER="$work/sheet.prn" "$kunnat" >/dev/null)
(cd examples && printf '%s' "$sheet_keys" | KUNNAT_PRINTER="queue:$KUNNAT_SPOOLER_QUEUE" "$kunnat" >/dev/null)
for _ in $(seq 100); do
  [ -f "$KUNNAT_SPOOLER_CAPTURE" ] && break
  sleep 0.1
done
head -c 33 "$work/sheet.prn" | grep -q "^ \{23\}Ahvenanmaa" || {
  echo "spooler-test: the sheet printed to a file does not start with its title" >&2
  exit 1
}
cmp "$work/sheet.prn" "$KUNNAT_SPOOLER_CAPTURE" || {
  echo "spooler-test: the queue's bytes differ from the sheet's" >&2
  exit 1
}
echo "spooler-test: a whole sheet ($(wc -c <"$work/sheet.prn") bytes) reached the queue unchanged"
echo "spooler-test: passed"
