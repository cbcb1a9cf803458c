#!/usr/bin/env bash
# Desktop smoke test under Xvfb, with a fresh data folder:
# 1. `taktwerk --smoke-test`: the real window loads the page through taktwerk://app/,
#    checks its headers, style sheet and assets, runs action round trips through the
#    page, types a note and closes its window at once the way a user does; a second
#    start finds every character of the note; exit 0 expected.
# 2. A normal start: the window "Taktwerk" appears at 1280 x 860 with its minimum
#    size of 1080 x 720, and SIGTERM ends the process cleanly.
# 3. Without a display the program says why on standard error and exits non-zero.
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
