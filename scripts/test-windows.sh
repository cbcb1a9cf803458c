#!/usr/bin/env bash
# Runs the Windows unit tests (built by scripts/build-windows.sh) under Wine
# through ctest; extra arguments go to ctest (for example -R Envelope).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${TAKTWERK_WIN_BUILD:-$PWD/build-win}"
# Starts the Wine prefix once before the tests run in parallel.
scripts/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
nice -n 15 ctest --test-dir "$BUILD" -j "$(nproc)" --output-on-failure "$@"
