#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own (created on first
# use) and without Wine's debug output. Used by ctest as the cross-compiling
# emulator; the prefix can be chosen with TAKTWERK_WINEPREFIX.
set -euo pipefail
export WINEPREFIX="${TAKTWERK_WINEPREFIX:-${TMPDIR:-/tmp}/taktwerk-wine-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$WINEPREFIX"
exec /usr/lib/wine/wine64 "$@"
