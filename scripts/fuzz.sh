#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one for
# a bounded time (seconds, default 30). Skipped when clang is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzzing skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAKTWERK_FUZZ=ON \
  -DTAKTWERK_DESKTOP=OFF -DTAKTWERK_TESTS=OFF -DTAKTWERK_BENCH=OFF >/dev/null
targets=$(cd fuzz && ls *.cpp 2>/dev/null | sed 's/\.cpp$//')
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
cmake --build build-fuzz -j "$(nproc)" --target $targets
for target in $targets; do
  corpus="build-fuzz/corpus-$target"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$target"
  [ -d "$seeds" ] || seeds=""
  echo "fuzzing $target for ${seconds}s"
  (cd build-fuzz && ./fuzz/$target -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -print_final_stats=0 "../$corpus" ${seeds:+"../$seeds"} 2>&1 | tail -3)
done
