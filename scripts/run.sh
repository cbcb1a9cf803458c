#!/usr/bin/env bash
# Installs what is needed, builds and starts Taktwerk: the desktop window where a
# display is available, otherwise browser mode with the address to open.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh -DTAKTWERK_TESTS=OFF -DTAKTWERK_BENCH=OFF
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/shell/taktwerk
fi
exec build/shell/taktwerk --serve "$@"
