#!/usr/bin/env bash
# Configures and builds Taktwerk into build/ (all targets), through ccache where it is
# installed. Paths below the checkout are hashed relative to it, so another checkout
# of the same sources finds the same cache entries.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  # Debug information then names the compiling folder of whichever checkout filled
  # the cache entry; nothing here reads it.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build build -j "$(nproc)"
