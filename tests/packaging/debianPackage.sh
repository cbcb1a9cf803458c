#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it with dpkg-deb -x into a
# temporary folder and checks it as a user would get it:
#   1. the file name taktwerk_<version>_<arch>.deb and the control fields
#      (dependencies from dpkg-shlibdeps, maintainer, section, description);
#   2. the file list: both programs, desktop entry, icons, AppStream file, licence text;
#   3. desktop-file-validate and appstreamcli accept the unpacked files;
#   4. the unpacked program starts in browser mode, serves the page and the embedded
#      licence list, and ends on SIGTERM.
# Usage: tests/packaging/debianPackage.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "${1:?usage: debianPackage.sh BUILD_DIR SOURCE_DIR}")
source=$(realpath "${2:?usage: debianPackage.sh BUILD_DIR SOURCE_DIR}")
work=$(mktemp -d)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "Debian package test FAILED: $*" >&2; exit 1; }

version=$(sed -n 's/.*APP_VERSION = "\([^"]*\)".*/\1/p' "$source/src/app/appVersion.h")
[ -n "$version" ] || fail "no APP_VERSION in src/app/appVersion.h"
arch=$(dpkg --print-architecture)

echo "-- cpack builds taktwerk_${version}_${arch}.deb"
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
deb="$work/out/taktwerk_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $deb; cpack wrote: $(ls "$work/out")"

echo "-- control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = taktwerk ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Section)" ] || fail "no Section"
grep -q "Arbeitszeiterfassung" <<<"$(field Description)" || fail "Description: $(field Description)"
depends=$(field Depends)
# dpkg-shlibdeps names the packages of the libraries the program loads directly.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for package in libc6 libstdc++6 libssl3 libsqlite3-0 libcpp-httplib0.11 libgtk-3-0 libwebkit2gtk-4.1-0; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

echo "-- file list"
dpkg-deb -x "$deb" "$work/root"
root="$work/root"
expected=(
  usr/bin/taktwerk
  usr/bin/taktwerk-calc
  usr/lib/taktwerk/taktwerk-desktop.so
  usr/share/applications/de.taktwerk.app.desktop
  usr/share/metainfo/de.taktwerk.app.metainfo.xml
  usr/share/doc/taktwerk/THIRD_PARTY_LICENSES.txt
)
for size in 16 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/de.taktwerk.app.png")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "missing /$file; the package holds: $(cd "$root" && find . -type f | sort)"
done
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "unexpected files: $(comm -13 <(echo "$wanted") <(echo "$actual"))"
[ -x "$root/usr/bin/taktwerk" ] && [ -x "$root/usr/bin/taktwerk-calc" ] || fail "the programs are not executable"
for size in 16 32 48 64 128 256; do
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu4 --endian=big -j16 -N8 "$root/usr/share/icons/hicolor/${size}x${size}/apps/de.taktwerk.app.png" |
    tr -s ' ')
  [ "$dims" = " $size $size" ] || fail "the ${size}px icon measures$dims"
done
grep -q "^Drittanbieter-Lizenzinformationen fuer Taktwerk$" "$root/usr/share/doc/taktwerk/THIRD_PARTY_LICENSES.txt" ||
  fail "THIRD_PARTY_LICENSES.txt has no header"
grep -q "^libwebkit2gtk-4.1-0 " "$root/usr/share/doc/taktwerk/THIRD_PARTY_LICENSES.txt" ||
  fail "THIRD_PARTY_LICENSES.txt does not name WebKitGTK"

echo "-- desktop entry and AppStream file"
desktop-file-validate "$root/usr/share/applications/de.taktwerk.app.desktop" || fail "desktop-file-validate"
grep -qx "Name=Taktwerk" "$root/usr/share/applications/de.taktwerk.app.desktop" || fail "desktop entry: no Name"
grep -qx "Exec=taktwerk" "$root/usr/share/applications/de.taktwerk.app.desktop" || fail "desktop entry: no Exec"
grep -qx "Icon=de.taktwerk.app" "$root/usr/share/applications/de.taktwerk.app.desktop" || fail "desktop entry: no Icon"
appstreamcli validate --no-net "$root/usr/share/metainfo/de.taktwerk.app.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli: $(cat "$work/appstream.log")"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/de.taktwerk.app.metainfo.xml" ||
  fail "the AppStream release is not $version"

echo "-- the unpacked program finds its window module"
# Without a display the window cannot open, but only after the module was loaded
# with all its symbols.
mkdir "$work/nodisplay"
window=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/nodisplay" "$root/usr/bin/taktwerk" 2>&1) &&
  fail "the window started without a display"
grep -q "keine Anzeige verfügbar" <<<"$window" || fail "the window module was not loaded: $window"

echo "-- the unpacked program serves the page in browser mode"
mkdir "$work/data"
XDG_DATA_HOME="$work/data" "$root/usr/bin/taktwerk" --serve --port 0 >"$work/serve.log" 2>&1 &
server=$!
url=""
for _ in $(seq 150); do
  url=$(sed -n 's/^Taktwerk läuft: \(http:\/\/127\.0\.0\.1:[0-9]*\/?token=[0-9a-f]*\)$/\1/p' "$work/serve.log")
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || fail "the program ended: $(cat "$work/serve.log")"
  sleep 0.1
done
[ -n "$url" ] || fail "no start line: $(cat "$work/serve.log")"
origin=${url%%/\?*}
page=$(curl -sS -L -c "$work/cookies" -b "$work/cookies" "$url") || fail "the page cannot be fetched from $origin"
grep -q "<title>Taktwerk</title>" <<<"$page" || fail "not the page: ${page:0:300}"
curl -sS -b "$work/cookies" "$origin/third-party-licenses.json" -o "$work/licenses.json" || fail "no licence list"
python3 - "$work/licenses.json" <<'PY' || fail "the embedded licence list is not the generated one"
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
names = {p["name"] for p in report["packages"]}
assert {"libwebkit2gtk-4.1-0", "morphdom", "nlohmann-json3-dev"} <= names, sorted(names)
PY
kill "$server"
wait "$server" && status=0 || status=$?
server=""
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "SIGTERM ended the program with $status: $(cat "$work/serve.log")"
echo "Debian package test passed: $(basename "$deb")"
