#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: unit tests,
# the Windows build's tests under Wine with the cross-platform store vectors,
# bounded fuzzing, end-to-end tests in Chromium and the desktop smoke test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh -DTAKTWERK_TESTS=ON -DTAKTWERK_BENCH=ON

echo "== unit tests"
(cd build && ctest --output-on-failure -j "$(nproc)")

echo "== Windows build, unit tests under Wine and cross-platform store vectors"
scripts/test-windows-all.sh

echo "== fuzzing"
scripts/fuzz.sh "${TAKTWERK_FUZZ_SECONDS:-30}"

echo "== end-to-end tests in Chromium"
TAKTWERK_BINARY="$PWD/build/shell/taktwerk" TAKTWERK_WINDOWS_BINARY="$PWD/build-win/shell/taktwerk.exe" \
  node --test --test-concurrency=1 tests/e2e/

echo "== desktop smoke test"
bash tests/desktop/smoke.sh "$PWD/build/shell/taktwerk"
