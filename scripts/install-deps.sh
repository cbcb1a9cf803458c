#!/usr/bin/env bash
# Installs what building, running and testing Taktwerk needs on Debian 12:
# the Debian packages and the npm packages of package.json.
# Usage: scripts/install-deps.sh [run|test]
set -euo pipefail
cd "$(dirname "$0")/.."
purpose=${1:-run}

packages=(build-essential cmake pkg-config nlohmann-json3-dev libssl-dev libsqlite3-dev
  libcpp-httplib-dev libgtk-3-dev libwebkit2gtk-4.1-dev)
# The build writes the licence list and the icons with Python 3; cpack runs dpkg-shlibdeps.
packages+=(python3 dpkg-dev)
# Node.js may come from elsewhere than Debian (its npm then ships inside nodejs).
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
if [ "$purpose" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev chromium xvfb xauth sqlite3
    xdotool x11-utils faketime)
  # The test command builds through ccache: a second run compiles only what changed.
  packages+=(ccache)
  # pdfinfo and pdftotext read the documents the end-to-end tests and the desktop
  # window print.
  packages+=(poppler-utils)
  # The package test validates the desktop entry and the AppStream file and fetches the
  # page from the unpacked program.
  packages+=(desktop-file-utils appstream curl)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$purpose" = test ]; then
  npm ci --no-audit --no-fund --loglevel=error
else
  npm ci --omit=dev --no-audit --no-fund --loglevel=error
fi
