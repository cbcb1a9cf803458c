#!/usr/bin/env bash
# The Windows part of the test command: cross-builds with MinGW-w64, runs the unit
# tests under Wine, then the store vectors between the Linux build (build/, or
# $TAKTWERK_LINUX_BUILD, built before) and the Windows build. Prints the time of
# each step.
set -euo pipefail
cd "$(dirname "$0")/.."
export TAKTWERK_WIN_BUILD="${TAKTWERK_WIN_BUILD:-$PWD/build-win}"

step() {
    local name="$1" start=$SECONDS
    shift
    echo "== Windows: $name"
    "$@"
    echo "== Windows: $name took $((SECONDS - start)) s"
}

# With the benchmark programs that build without Google Benchmark, so that they
# stay compilable for Windows.
step "build" scripts/build-windows.sh -DTAKTWERK_BENCH=ON
step "unit tests under Wine" scripts/test-windows.sh
step "cross-platform store vectors" tests/windows/crossPlatformVectors.sh
