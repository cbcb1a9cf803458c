#!/usr/bin/env bash
# Desktop smoke test under Xvfb, with a fresh data folder:
# 1. `taktwerk --smoke-test`: the real window loads the page through taktwerk://app/,
#    checks its headers, style sheet and assets, runs action round trips through the
#    page, types a note and closes its window at once the way a user does; a second
#    start finds every character of the note; exit 0 expected.
# 2. Printing (the page's print path, TAKTWERK_SMOKE_TEST_PRINT): straight into a
#    named PDF, into a missing folder (a German message, no file), and through the
#    save dialogs driven by xdotool, which also save a file the page hands over;
#    pdfinfo and pdftotext check the PDFs, and no dialog may be left open.
# 3. A normal start: the window "Taktwerk" appears at 1280 x 860 with its minimum
#    size of 1080 x 720, and SIGTERM ends the process cleanly.
# 4. Without a display the program says why on standard error and exits non-zero.
# Usage: tests/desktop/smoke.sh path/to/taktwerk
set -euo pipefail
binary=$(realpath "${1:?usage: smoke.sh path/to/taktwerk}")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data"

fail() { echo "desktop smoke test FAILED: $*" >&2; exit 1; }

echo "-- window, page and one action round trip"
output=$(timeout 120 xvfb-run -a -s "-screen 0 1600x1000x24" "$binary" --smoke-test 2>&1) ||
  fail "--smoke-test exited with $?: $output"
grep -q "^smoke test passed: .*; note typed$" <<<"$output" || fail "no success line: $output"
echo "$output" | grep "^smoke test passed: "

echo "-- a note typed right before the window closed is all there after the next start"
output=$(timeout 120 xvfb-run -a -s "-screen 0 1600x1000x24" "$binary" --smoke-test 2>&1) ||
  fail "second --smoke-test exited with $?: $output"
grep -q "; note kept: Elternabend vorbereitet, Protokoll geschrieben und abgeheftet$" <<<"$output" ||
  fail "the note lost characters: $output"
echo "$output" | grep "^smoke test passed: "

# A PDF the window printed: one A4 landscape page (842 x 595 pt) with the print
# area's text at the page's 10 mm margin (28.35 pt, set by @page: the window adds
# none) and nothing of the application frame.
check_pdf() {
  local pdf=$1 info text left
  [ -s "$pdf" ] || fail "no PDF at $pdf"
  info=$(pdfinfo "$pdf") || fail "pdfinfo cannot read $pdf"
  grep -Eq '^Page size: +84[12](\.[0-9]+)? x 595(\.[0-9]+)? pts \(A4\)$' <<<"$info" || fail "not A4 landscape: $info"
  text=$(pdftotext -layout "$pdf" -) || fail "pdftotext cannot read $pdf"
  grep -q "Stundennachweis Mobile Assistenzdienste" <<<"$text" || fail "the month sheet's title is missing: $text"
  grep -q "Monatsrechnung" <<<"$text" || fail "the month sheet's footer is missing: $text"
  ! grep -q "Private Kontrolle nach Original-Logik\|Sperren" <<<"$text" || fail "the application frame was printed: $text"
  # Through a file: a pipe that stops reading early would end pdftotext with SIGPIPE.
  pdftotext -bbox "$pdf" "$pdf.bbox" || fail "pdftotext -bbox cannot read $pdf"
  # The leftmost word of the document.
  left=$(grep -o 'xMin="[0-9.]*"' "$pdf.bbox" | grep -o '[0-9.]*' | sort -n | sed -n 1p)
  rm -f "$pdf.bbox"
  awk -v x="$left" 'BEGIN { exit !(x > 26 && x < 32) }' || fail "the leftmost text starts at x = $left pt, not at the 10 mm margin"
}

echo "-- printing: the PDF is written where the test names it, without a dialog"
pdf="$data/Monatsnachweis \"Probe\" O'Neil.pdf"
output=$(TAKTWERK_SMOKE_TEST_PRINT="$pdf" timeout 120 xvfb-run -a -s "-screen 0 1600x1000x24" "$binary" --smoke-test 2>&1) ||
  fail "--smoke-test with printing exited with $?: $output"
grep -qF "; printed: PDF gespeichert: Monatsnachweis \"Probe\" O'Neil.pdf" <<<"$output" ||
  fail "no success in the status line: $output"
check_pdf "$pdf"

echo "-- printing into a folder that does not exist says so and writes nothing"
output=$(TAKTWERK_SMOKE_TEST_PRINT="$data/fehlt/Monatsnachweis.pdf" timeout 120 \
  xvfb-run -a -s "-screen 0 1600x1000x24" "$binary" --smoke-test 2>&1) ||
  fail "--smoke-test with a missing folder exited with $?: $output"
grep -qF "; printed: PDF konnte nicht gespeichert werden: Der Ordner existiert nicht." <<<"$output" ||
  fail "no failure message in the status line: $output"
[ ! -e "$data/fehlt" ] || fail "a folder was created"

echo "-- printing and saving a file through the save dialogs; nothing left open"
saved="$data/gespeichert"
mkdir "$saved"
cat >"$data/dialogs.sh" <<'INNER'
set -euo pipefail
binary=$1 saved=$2
TAKTWERK_SMOKE_TEST_PRINT=dialog "$binary" --smoke-test >"$saved/run.log" 2>&1 & pid=$!
# Answers the save dialog of that title with a full path typed into its name field.
save_as() {
  local window="" tries=0
  # Searched again and again: a search fails when a window vanishes while it looks.
  while [ -z "$window" ] && [ "$tries" -lt 900 ]; do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$window" ] || sleep 0.1
    tries=$((tries + 1))
  done
  [ -n "$window" ] || { echo "no dialog $1"; exit 1; }
  timeout 10 xdotool windowfocus --sync "$window"
  xdotool key --window "$window" --clearmodifiers ctrl+a
  xdotool type --window "$window" --delay 10 "$2"
  xdotool key --window "$window" Return
}
save_as "PDF speichern" "$saved/Monatsnachweis aus dem Dialog.pdf"
save_as "Datei speichern" "$saved/taktwerk-probe.csv"
wait "$pid"
INNER
timeout 180 xvfb-run -a -s "-screen 0 1600x1000x24" bash "$data/dialogs.sh" "$binary" "$saved" ||
  fail "the dialog run failed: $(cat "$saved/run.log")"
grep -q "; printed: PDF gespeichert: Monatsnachweis aus dem Dialog.pdf; file handed over$" "$saved/run.log" ||
  fail "no success line: $(cat "$saved/run.log")"
check_pdf "$saved/Monatsnachweis aus dem Dialog.pdf"
printf 'Datum;Stunden;Notiz\n1.10.2026;7,50 h;Übergabe an Frau Öztürk\n' | cmp - "$saved/taktwerk-probe.csv" ||
  fail "the saved file differs from what the page handed over"
leftovers=$(find "$data" -name '*.part')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

echo "-- window geometry and clean exit"
cat >"$data/window.sh" <<'INNER'
set -euo pipefail
"$1" & pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Taktwerk$' | head -1)
[ -n "$window" ] || { echo "no window"; exit 1; }
xdotool getwindowgeometry "$window" | grep -q "Geometry: 1280x860" || { echo "wrong size"; exit 1; }
xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size: 1080 by 720" || { echo "no minimum size"; exit 1; }
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (32 x 32)" || { echo "no window icon"; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
timeout 120 xvfb-run -a -s "-screen 0 1600x1000x24" bash "$data/window.sh" "$binary" ||
  fail "window check or clean exit failed"

echo "-- no display"
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY "$binary" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -ne 0 ] || fail "started without a display"
grep -q "^error while running taktwerk: " <<<"$message" || fail "unexpected message: $message"

echo "1 passed, 0 failed"
