#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints through a real print spooler. Starts the spooler daemon (installed from Debian's packages
# when missing) unless one runs already, adds four raw test queues whose backends capture, fail or
# never see the job (one of them paused) and a queue with a driver (a PDF printer on Letter paper)
# that captures too, runs the spooler tests against them, and takes it all down again: the queues,
# the backends, and the daemon if this script started it. Needs root.
#   scripts/spooler-test.sh [build-dir]        (default: build)
# Sourced pieces for longer runs: spooler_up, spooler_down, and the exported queue settings.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}

if [ "$(id -u)" -ne 0 ]; then
  echo "spooler-test: needs root (it installs backends and adds queues)" >&2
  exit 1
fi
# ippeveprinter announces itself over DNS-SD, which needs the avahi daemon on the system bus.
scripts/deps.sh cups cups-client cups-daemon cups-filters cups-ipp-utils printer-driver-cups-pdf \
  avahi-daemon dbus poppler-utils

backend_dir="$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)/backend"
work=$(mktemp -d /tmp/kunnat-spooler.XXXXXX)
touch "$work/.started"
# Where the PDF writer's queue leaves what it prints for root.
cups_pdf_out="$(getent passwd root | cut -d: -f6)/PDF"
started_pid=""

export KUNNAT_SPOOLER_QUEUE=kunnattest
export KUNNAT_SPOOLER_CAPTURE="$work/captured.prn"
export KUNNAT_SPOOLER_FAILING_QUEUE=kunnattest-failing
export KUNNAT_SPOOLER_REJECTING_QUEUE=kunnattest-rejecting
export KUNNAT_SPOOLER_PAUSED_QUEUE=kunnattest-paused
export KUNNAT_SPOOLER_PDF_QUEUE=kunnattest-pdf
export KUNNAT_SPOOLER_PDF_CAPTURE="$work/captured-pdf"
# The kinds of queue a user has besides those: a PostScript driver's, a PDF writer's, a driverless
# IPP Everywhere printer (a stand-in on the loopback), and a socket printer that cannot be reached.
export KUNNAT_SPOOLER_PS_QUEUE=kunnattest-ps
export KUNNAT_SPOOLER_PS_CAPTURE="$work/captured-ps"
export KUNNAT_SPOOLER_CUPSPDF_QUEUE=kunnattest-cupspdf
export KUNNAT_SPOOLER_IPP_QUEUE=kunnattest-ipp
export KUNNAT_SPOOLER_UNREACHABLE_QUEUE=kunnattest-unreachable
ipp_port=8631
# The program is run without the tests' own variables, which it would tell as no settings of its.
not_settings=()
for name in $(compgen -e | grep '^KUNNAT_SPOOLER_'); do not_settings+=(-u "$name"); done
ipp_pid=""
ipp_ready=""
started_dbus=""
started_avahi=""

scheduler_running() { lpstat -r 2>/dev/null | grep -q "is running"; }
spooler_pid() { if [ -n "$started_pid" ]; then echo "$started_pid"; else pidof cupsd; fi; }

install_backends() {
  # A backend that is not world-executable runs as root, so it may write anywhere under /tmp.
  cat >"$backend_dir/kunnatcapture" <<'BACKEND'
#!/bin/sh
# Test backend: the job, untouched, to the file the device URI names (kunnatcapture:/path), its
# name to path.title and its options to path.options, those two before the job appears.
if [ $# -eq 0 ]; then echo 'file kunnatcapture "Unknown" "kunnat capture"'; exit 0; fi
out=${DEVICE_URI#kunnatcapture:}
printf '%s' "$3" >"$out.title"
printf '%s' "$5" >"$out.options"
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
  for q in "$KUNNAT_SPOOLER_QUEUE" "$KUNNAT_SPOOLER_FAILING_QUEUE" "$KUNNAT_SPOOLER_REJECTING_QUEUE" \
    "$KUNNAT_SPOOLER_PAUSED_QUEUE" "$KUNNAT_SPOOLER_PDF_QUEUE" "$KUNNAT_SPOOLER_PS_QUEUE" \
    "$KUNNAT_SPOOLER_CUPSPDF_QUEUE" "$KUNNAT_SPOOLER_IPP_QUEUE" "$KUNNAT_SPOOLER_UNREACHABLE_QUEUE"; do
    lpadmin -x "$q" 2>/dev/null || true
  done
}

# The system bus and the avahi daemon, unless they run already.
dns_sd_up() {
  pidof avahi-daemon >/dev/null && return 0
  if ! pidof dbus-daemon >/dev/null; then
    mkdir -p /run/dbus
    rm -f /run/dbus/pid /run/dbus/system_bus_socket
    started_dbus=$(dbus-daemon --system --fork --print-pid)
  fi
  avahi-daemon -D --no-rlimits 2>/dev/null && started_avahi=yes || true
}
dns_sd_down() {
  [ -z "$started_avahi" ] || avahi-daemon -k 2>/dev/null || true
  [ -z "$started_dbus" ] || kill "$started_dbus" 2>/dev/null || true
  started_avahi="" started_dbus=""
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
  # Takes jobs and holds them: a job left on it after a test is one that could still print.
  lpadmin -p "$KUNNAT_SPOOLER_PAUSED_QUEUE" -E -v "kunnatcapture:$work/paused.prn" 2>&1 |
    grep -v -i deprecated || true
  cupsdisable "$KUNNAT_SPOOLER_PAUSED_QUEUE"
  # A driver that takes PDF as it is, so the capture holds exactly what the program sent.
  cat >"$work/pdf-printer.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KUNNATPDF.PPD"
*Manufacturer: "kunnat"
*Product: "(kunnat test PDF printer)"
*ModelName: "kunnat test PDF printer"
*ShortNickName: "kunnat test PDF printer"
*NickName: "kunnat test PDF printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
PPD
  lpadmin -p "$KUNNAT_SPOOLER_PDF_QUEUE" -E -v "kunnatcapture:$KUNNAT_SPOOLER_PDF_CAPTURE" \
    -P "$work/pdf-printer.ppd" 2>&1 | grep -v -i deprecated || true
  lpadmin -p "$KUNNAT_SPOOLER_PS_QUEUE" -E -v "kunnatcapture:$KUNNAT_SPOOLER_PS_CAPTURE" \
    -m drv:///sample.drv/generic.ppd 2>&1 | grep -v -i deprecated || true
  lpadmin -p "$KUNNAT_SPOOLER_CUPSPDF_QUEUE" -E -v cups-pdf:/ \
    -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>&1 | grep -v -i deprecated || true
  # Port 9 (discard) on the loopback: nothing listens there, so the socket backend retries.
  lpadmin -p "$KUNNAT_SPOOLER_UNREACHABLE_QUEUE" -E -v socket://127.0.0.1:9 \
    -m drv:///sample.drv/generic.ppd 2>&1 | grep -v -i deprecated || true
  dns_sd_up
  ippeveprinter -p "$ipp_port" -n localhost -f application/pdf,image/pwg-raster -d "$work" \
    kunnattest-ipp >"$work/ippeveprinter.log" 2>&1 &
  ipp_pid=$!
  ipp_ready=""
  for _ in $(seq 50); do
    ipptool -q "ipp://localhost:$ipp_port/ipp/print" get-printer-attributes.test 2>/dev/null &&
      ipp_ready=yes && break
    sleep 0.1
  done
  if [ -n "$ipp_ready" ]; then
    lpadmin -p "$KUNNAT_SPOOLER_IPP_QUEUE" -E -v "ipp://localhost:$ipp_port/ipp/print" -m everywhere
  else
    echo "spooler-test: ippeveprinter did not start, so the IPP Everywhere cases are left out:" >&2
    cat "$work/ippeveprinter.log" >&2
  fi
}

spooler_down() {
  # A test that froze the daemon may have failed before it let it go on.
  kill -CONT "$(spooler_pid)" 2>/dev/null || true
  remove_queues
  if [ -n "$ipp_pid" ]; then
    kill "$ipp_pid" 2>/dev/null || true
    wait "$ipp_pid" 2>/dev/null || true
    ipp_pid=""
  fi
  rm -f "$backend_dir/kunnatcapture" "$backend_dir/kunnatfail"
  dns_sd_down
  [ ! -d "$cups_pdf_out" ] || find "$cups_pdf_out" -name '*.pdf' -newer "$work/.started" -delete
  if [ -n "$started_pid" ]; then
    kill "$started_pid" 2>/dev/null || true
    wait "$started_pid" 2>/dev/null || true
    started_pid=""
  fi
  rm -rf "$work"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Milliseconds from the key K at the ready prompt to the menu drawn again, the program's frames
# counted as they come: printer setting, then settings.
menu_latency() {
  rm -f "$work/keys" && mkfifo "$work/keys"
  (cd examples && env "${not_settings[@]}" KUNNAT_PRINTER="$1" "${@:2}" "$kunnat" <"$work/keys" >"$work/frames" \
    2>"$work/stderr") &
  local pid=$! menus start end
  exec 4>"$work/keys"
  printf '1loki.txt\r30Ahvenanmaa\r' >&4
  for _ in $(seq 1000); do grep -q "Printteri valmis" "$work/frames" && break; sleep 0.01; done
  menus=$(grep -c "Lognorm tiedosto" "$work/frames")
  start=$(now_ms)
  printf K >&4
  for _ in $(seq 100000); do
    [ "$(grep -c "Lognorm tiedosto" "$work/frames")" -gt "$menus" ] && break
  done
  end=$(now_ms)
  printf 5 >&4
  exec 4>&-
  wait "$pid"
  echo $((end - start))
}
lp_latency() {  # queue, file
  local start
  start=$(now_ms)
  lp -d "$1" "$2" >/dev/null
  echo $(($(now_ms) - start))
}
# The aim: the menu back within 0.2 s plus the time lp takes to hand the spooler the same document,
# for each kind of queue, as the median of five; a plain file and pdf: for comparison. The ratio
# is the program's time over lp's plus 0.2 s, and must not pass 1.
latency_table() {
  local runs=5 kind queue document program lp ratio failed=0
  printf '%-22s %10s %8s %7s\n' "printer" "K to menu" "lp" "ratio"
  for kind in raw driver cups-pdf ${ipp_ready:+ipp-everywhere} pdf-file plain-file; do
    case $kind in
      raw) queue=$KUNNAT_SPOOLER_QUEUE document=$work/sheet.prn ;;
      driver) queue=$KUNNAT_SPOOLER_PS_QUEUE document=$work/sheet.pdf ;;
      cups-pdf) queue=$KUNNAT_SPOOLER_CUPSPDF_QUEUE document=$work/sheet.pdf ;;
      ipp-everywhere) queue=$KUNNAT_SPOOLER_IPP_QUEUE document=$work/sheet.pdf ;;
      *) queue="" ;;
    esac
    case $kind in
      pdf-file) program=$(for _ in $(seq $runs); do menu_latency "pdf:$work/latency.pdf"; done | median) ;;
      plain-file)
        : >"$work/latency.prn"
        program=$(for _ in $(seq $runs); do menu_latency "$work/latency.prn"; done | median)
        ;;
      *) program=$(for _ in $(seq $runs); do menu_latency "queue:$queue"; done | median) ;;
    esac
    if [ -n "$queue" ]; then
      lp=$(for _ in $(seq $runs); do lp_latency "$queue" "$document"; done | median)
      ratio=$(awk -v p="$program" -v l="$lp" 'BEGIN { printf "%.2f", p / (l + 200) }')
      awk -v r="$ratio" 'BEGIN { exit !(r > 1) }' && failed=1
    else
      lp=- ratio=-
    fi
    printf '%-22s %8s ms %5s ms %7s\n' "$kind" "$program" "$lp" "$ratio"
  done
  cancel -a -x 2>/dev/null || true
  return $failed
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

# A whole sheet through the program: the raw queue must carry exactly the bytes that a file
# receives; the queue with a driver gets the same sheet as a PDF on its Letter paper, and
# KUNNAT_PRINTER_FORMAT forces either way.
kunnat=$(realpath "$build/kunnat")
sheet_keys=$'1loki.txt\r30Ahvenanmaa\rK5'
print_sheet() { (cd examples && printf '%s' "$sheet_keys" | env "${not_settings[@]}" "$@" "$kunnat" >/dev/null); }
wait_for() {
  for _ in $(seq 100); do
    [ -f "$1" ] && return 0
    sleep 0.1
  done
  echo "spooler-test: nothing captured at $1" >&2
  exit 1
}
captured() {  # queue, capture file, then the settings for the program
  local capture=$2
  rm -f "$capture"
  print_sheet KUNNAT_PRINTER="queue:$1" "${@:3}"
  wait_for "$capture"
}
# The sheet's text: UTF-8 lines, no trailing blanks, no blank lines at the head, and the common
# indentation taken off, since a page has margins and a sheet file does not.
sheet_text() {
  sed -e 's/[[:space:]]*$//' | awk 'NF || started { started = 1; print }' |
    awk '{ lines[NR] = $0; if (NF) { n = match($0, /[^ ]/) - 1; if (min == "" || n < min) min = n } }
         END { for (i = 1; i <= NR; i++) print substr(lines[i], min + 1) }'
}
pdf_text() { pdftotext -layout -fixed 6.0205 "$1" - | tr -d '\f' | sheet_text; }

: >"$work/sheet.prn"
print_sheet KUNNAT_PRINTER="$work/sheet.prn"
head -c 33 "$work/sheet.prn" | grep -q "^ \{23\}Ahvenanmaa" || {
  echo "spooler-test: the sheet printed to a file does not start with its title" >&2
  exit 1
}
iconv -f CP437 -t UTF-8 "$work/sheet.prn" | tr -d '\r' | sheet_text >"$work/sheet.txt"

captured "$KUNNAT_SPOOLER_QUEUE" "$KUNNAT_SPOOLER_CAPTURE"
cmp "$work/sheet.prn" "$KUNNAT_SPOOLER_CAPTURE" || {
  echo "spooler-test: the raw queue's bytes differ from the sheet's" >&2
  exit 1
}
echo "spooler-test: a whole sheet ($(wc -c <"$work/sheet.prn") bytes) reached the raw queue unchanged"

captured "$KUNNAT_SPOOLER_PDF_QUEUE" "$KUNNAT_SPOOLER_PDF_CAPTURE"
head -c 5 "$KUNNAT_SPOOLER_PDF_CAPTURE" | grep -q '^%PDF-' || {
  echo "spooler-test: the queue with a driver did not get a PDF" >&2
  exit 1
}
pdfinfo "$KUNNAT_SPOOLER_PDF_CAPTURE" | grep -q 'Page size:.*(letter)' || {
  echo "spooler-test: the PDF is not on the queue's Letter paper" >&2
  exit 1
}
pdf_text "$KUNNAT_SPOOLER_PDF_CAPTURE" | diff -u "$work/sheet.txt" - || {
  echo "spooler-test: the PDF's text is not the sheet's" >&2
  exit 1
}
echo "spooler-test: the queue with a driver got the sheet as a PDF ($(wc -c <"$KUNNAT_SPOOLER_PDF_CAPTURE") bytes)"

captured "$KUNNAT_SPOOLER_PDF_QUEUE" "$KUNNAT_SPOOLER_PDF_CAPTURE" KUNNAT_PRINTER_FORMAT=raw
cmp "$work/sheet.prn" "$KUNNAT_SPOOLER_PDF_CAPTURE" || {
  echo "spooler-test: KUNNAT_PRINTER_FORMAT=raw did not send the raw bytes" >&2
  exit 1
}
captured "$KUNNAT_SPOOLER_QUEUE" "$KUNNAT_SPOOLER_CAPTURE" KUNNAT_PRINTER_FORMAT=pdf
pdf_text "$KUNNAT_SPOOLER_CAPTURE" | diff -u "$work/sheet.txt" - || {
  echo "spooler-test: KUNNAT_PRINTER_FORMAT=pdf did not send the sheet as a PDF" >&2
  exit 1
}
pdfinfo "$KUNNAT_SPOOLER_CAPTURE" | grep -q 'Page size:.*(A4)' || {
  echo "spooler-test: a raw queue has no paper of its own, so the PDF should be on A4" >&2
  exit 1
}
echo "spooler-test: KUNNAT_PRINTER_FORMAT forces raw bytes and a PDF"

# The job is named after the sheet's title; KUNNAT_PAPER reaches a queue whose default is Letter.
[ "$(cat "$KUNNAT_SPOOLER_CAPTURE.title")" = Ahvenanmaa ] || {
  echo "spooler-test: the job is named '$(cat "$KUNNAT_SPOOLER_CAPTURE.title")', not after the title" >&2
  exit 1
}
captured "$KUNNAT_SPOOLER_PDF_QUEUE" "$KUNNAT_SPOOLER_PDF_CAPTURE" KUNNAT_PAPER=a4
grep -q "media=iso_a4_210x297mm" "$KUNNAT_SPOOLER_PDF_CAPTURE.options" &&
  pdfinfo "$KUNNAT_SPOOLER_PDF_CAPTURE" | grep -q 'Page size:.*(A4)' || {
  echo "spooler-test: KUNNAT_PAPER=a4 on a Letter queue did not make an A4 job:" >&2
  cat "$KUNNAT_SPOOLER_PDF_CAPTURE.options" >&2
  exit 1
}
echo "spooler-test: the job is named after the sheet and carries the paper that KUNNAT_PAPER sets"

# The program with its keys through a FIFO, so that the script can act between them.
start_program() {  # queue, then the settings
  rm -f "$work/keys" && mkfifo "$work/keys"
  (cd examples && env "${not_settings[@]}" KUNNAT_PRINTER="queue:$1" "${@:2}" "$kunnat" <"$work/keys" >"$work/frames" \
    2>"$work/stderr") &
  program_pid=$!
  exec 3>"$work/keys"
}
end_program() {
  printf '%s' "$1" >&3
  exec 3>&-
  wait "$program_pid"
}
wait_until() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  echo "spooler-test: waited in vain for: $*" >&2
  exit 1
}
jobs_on() { lpstat -o "$1" | grep -c . || true; }
has_jobs() { [ "$(jobs_on "$1")" = "$2" ]; }  # queue, count
paused=$KUNNAT_SPOOLER_PAUSED_QUEUE
sheet_until_printed=$'1loki.txt\r30Ahvenanmaa\rK'

seconds_since() { awk -v s="$1" -v e="$(now_ms)" 'BEGIN { printf "%.1f", (e - s) / 1000 }'; }
fail() {
  echo "spooler-test: $1; standard error:" >&2
  cat "$work/stderr" >&2
  exit 1
}
menus_above() { [ "$(grep -c "Lognorm tiedosto" "$work/frames")" -gt "$1" ]; }
# The sheet's keys up to K, then K, and back at the menu.
sheet_to_menu() {
  printf '1loki.txt\r30Ahvenanmaa\r' >&3
  wait_until grep -q "Printteri valmis" "$work/frames"
  local menus
  menus=$(grep -c "Lognorm tiedosto" "$work/frames")
  printf K >&3
  wait_until menus_above "$menus"
}
told() { grep -qx "kunnat: printer queue:$1: $2" "$work/stderr"; }  # queue, line pattern
waits_line() { echo "job [0-9]* waits: $1; lpstat -o $2 shows it, cancel $2-[0-9]* cancels it"; }

# A paused queue takes the job and holds it: not a fault, but told on standard error at the end,
# with what the user needs to find or cancel it.
start_program "$paused"
sheet_to_menu
end_program '5'
! grep -q "Printterivirhe" "$work/frames" &&
  told "$paused" "$(waits_line "the queue is paused (printer-state-reasons: paused)" "$paused")" ||
  fail "a job on a paused queue was not told as waiting"
cancel -a "$paused"
echo "spooler-test: a job on a paused queue is told as waiting"

# The spooler frozen before K: the fault shows within the printer timeout (and libcups's second),
# the exit is not held, and no job is left. Frozen after K: the menu is back already; the exit
# tells that the spooler gave no answer, and the job waits to print once the spooler goes on.
start_program "$paused" KUNNAT_PRINTER_TIMEOUT=1
printf '1loki.txt\r30Ahvenanmaa\r' >&3
wait_until grep -q "Printteri valmis" "$work/frames"
kill -STOP "$(spooler_pid)"
k=$(now_ms)
printf K >&3
wait_until grep -q "Printterivirhe: Device timeout" "$work/frames"
fault_after=$(seconds_since "$k")
e=$(now_ms)
end_program $'\r5'
exit_after=$(seconds_since "$e")
kill -CONT "$(spooler_pid)"
wait_until scheduler_running
awk -v f="$fault_after" -v x="$exit_after" 'BEGIN { exit !(f <= 3 && x <= 2.5) }' &&
  has_jobs "$paused" 0 || fail "frozen before K: the fault after ${fault_after}s, the exit after ${exit_after}s"
echo "spooler-test: frozen before K: Device timeout after ${fault_after}s, exit after ${exit_after}s, no job: $(tr '\n' ' ' <"$work/stderr")"

start_program "$paused" KUNNAT_PRINTER_TIMEOUT=1
sheet_to_menu
kill -STOP "$(spooler_pid)"
sleep 1
e=$(now_ms)
end_program '5'
exit_after=$(seconds_since "$e")
kill -CONT "$(spooler_pid)"
wait_until scheduler_running
awk -v x="$exit_after" 'BEGIN { exit !(x <= 2.5) }' && ! grep -q "Printterivirhe" "$work/frames" &&
  told "$paused" "$(waits_line "the spooler gave no answer when last asked" "$paused")" &&
  has_jobs "$paused" 1 || fail "frozen after K: the exit after ${exit_after}s"
cancel -a "$paused"
echo "spooler-test: frozen after K: the menu back at once, exit after ${exit_after}s, the job waits"

# Stopped at K+1 s and going on at K+7 s, before the exit: the job prints whole, and is told so.
rm -f "$KUNNAT_SPOOLER_CAPTURE"
start_program "$KUNNAT_SPOOLER_QUEUE" KUNNAT_PRINTER_TIMEOUT=5
sheet_to_menu
sleep 1
kill -STOP "$(spooler_pid)"
sleep 6
kill -CONT "$(spooler_pid)"
wait_until test -f "$KUNNAT_SPOOLER_CAPTURE"
sleep 1
end_program '5'
cmp -s "$work/sheet.prn" "$KUNNAT_SPOOLER_CAPTURE" && told "$KUNNAT_SPOOLER_QUEUE" "job [0-9]* completed" ||
  fail "a spooler that stopped a while: the sheet is not told as printed whole"
echo "spooler-test: a spooler stopped for 6 s: the sheet printed whole, told: $(tr '\n' ' ' <"$work/stderr")"

# A printer the spooler cannot reach, whose queue's reasons say nothing: told with its message.
unreachable=$KUNNAT_SPOOLER_UNREACHABLE_QUEUE
start_program "$unreachable"
sheet_to_menu
# The socket backend tries for a while before it gives the queue a message.
queue_says() { lpstat -p "$1" | sed -n 2p | grep -q '[^[:space:]]'; }
wait_until queue_says "$unreachable"
sleep 1
end_program '5'
grep -q "^kunnat: printer queue:$unreachable: job [0-9]* waits: .*printer-state-message: ..*; lpstat" "$work/stderr" ||
  fail "a job for a printer out of reach was not told with the queue's message"
cancel -a "$unreachable"
echo "spooler-test: a printer out of reach: $(cat "$work/stderr")"

# K to the menu beside lp, for each kind of queue.
print_sheet KUNNAT_PRINTER="pdf:$work/sheet.pdf"
latency_table || {
  echo "spooler-test: the menu came back later than 0.2 s after lp's time" >&2
  exit 1
}

# The IPP Everywhere queue deleted at K+1 s, while the printer has the job: the spooler cancels
# it, and the user is not told that it did not print.
ipp=$KUNNAT_SPOOLER_IPP_QUEUE
if [ -n "$ipp_ready" ]; then
  start_program "$ipp"
  sheet_to_menu
  sleep 1
  lpadmin -x "$ipp"
  sleep 2
  end_program '5'
  grep -Eqx "kunnat: printer queue:$ipp: job [0-9]* (was stopped while printing and may have printed, in part or whole|completed)" \
    "$work/stderr" || fail "a job whose queue was deleted while it printed was not told truly"
  echo "spooler-test: the IPP Everywhere queue deleted at K+1 s: $(cat "$work/stderr")"
fi

# pdf: with no file name: refused at the start, as a setting, before anything is written.
files_before=$(ls -A examples)
status=0
(cd examples && printf '%s' "$sheet_keys" | env "${not_settings[@]}" KUNNAT_PRINTER=pdf: "$kunnat" >/dev/null 2>"$work/stderr") ||
  status=$?
[ $status = 2 ] && [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "^kunnat: KUNNAT_PRINTER: .*pdf:" "$work/stderr" &&
  [ "$(ls -A examples)" = "$files_before" ] || {
  echo "spooler-test: pdf: with no file name was not refused as it should be (status $status):" >&2
  cat "$work/stderr" >&2
  exit 1
}
echo "spooler-test: pdf: with no file name is refused"
echo "spooler-test: passed"
