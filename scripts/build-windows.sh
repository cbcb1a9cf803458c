#!/usr/bin/env bash
# Cross-builds Taktwerk for Windows with MinGW-w64 into build-win/ (override with
# TAKTWERK_WIN_BUILD): taktwerk.exe (browser mode; no desktop window), taktwerk-calc.exe
# and the unit tests. Installs the compilers and Wine from Debian, builds the
# dependencies for Windows from Debian's own sources (GoogleTest from
# /usr/src/googletest, SQLite and cpp-httplib from the source packages of the
# versions the Linux build uses, nlohmann-json's headers) and then the project.
# Extra arguments go to CMake; -DTAKTWERK_CORE_ONLY=ON builds only the layers below
# the app. Run scripts/test-windows.sh afterwards to run the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD="${TAKTWERK_WIN_BUILD:-$ROOT/build-win}"
DEPS="$BUILD/deps"
PREFIX="$DEPS/prefix"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
JOBS="${TAKTWERK_JOBS:-$(nproc)}"
# Paths below the checkout are hashed relative to it (see scripts/build.sh).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
NICE=(nice -n 15)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Compilers, Wine and the source packages' tools.
install_packages() {
    local wanted=(g++-mingw-w64-x86-64-posix wine64 dpkg-dev cmake ccache tcl
                  nlohmann-json3-dev googletest libsqlite3-dev libcpp-httplib-dev)
    local missing=()
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        as_root apt-get update
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# Source entries for the suites the binary packages come from, so that
# `apt-get source` fetches (and verifies against the signed index) the exact
# version installed.
enable_source_packages() {
    local list=/etc/apt/sources.list.d/taktwerk-debian-src.sources
    if apt-cache showsrc sqlite3 2>/dev/null | grep -q '^Package: sqlite3'; then
        return
    fi
    as_root tee "$list" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    as_root apt-get update
}

# nlohmann-json is header-only: its headers and CMake package files are copied
# into the prefix (its package files locate the headers relative to themselves).
install_json() {
    if [ -f "$PREFIX/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then return; fi
    mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
    cp -r /usr/include/nlohmann "$PREFIX/include/"
    cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
}

install_googletest() {
    if [ -f "$PREFIX/lib/cmake/GTest/GTestConfig.cmake" ]; then return; fi
    "${NICE[@]}" cmake -S /usr/src/googletest -B "$DEPS/googletest-build" \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -Dgtest_disable_pthreads=OFF >/dev/null
    "${NICE[@]}" cmake --build "$DEPS/googletest-build" -j "$JOBS"
    cmake --install "$DEPS/googletest-build" >/dev/null
}

# SQLite of the version the Linux build links, from Debian's source package with
# Debian's patches applied; the amalgamation is generated on this machine and
# compiled with MinGW.
install_sqlite() {
    if [ -f "$PREFIX/lib/libsqlite3.a" ]; then return; fi
    local version
    version="$(dpkg-query -W -f='${Version}' libsqlite3-dev)"
    rm -rf "$DEPS/sqlite-src"
    mkdir -p "$DEPS/sqlite-src"
    (cd "$DEPS/sqlite-src" && apt-get source --only-source "sqlite3=$version")
    local tree
    tree="$(find "$DEPS/sqlite-src" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)"
    (cd "$tree" && mkdir -p amalgamation && cd amalgamation &&
        "${NICE[@]}" ../configure --disable-tcl >/dev/null && "${NICE[@]}" make sqlite3.c >/dev/null)
    # With the SQLITE_ options Debian's own build sets (from its debian/rules).
    local options
    mapfile -t options < <(sed -n '/^export CFLAGS += /,/[^\\]$/p' "$tree/debian/rules" |
        grep -o -- '-DSQLITE_[A-Za-z0-9_]*\(=[0-9]*\)\?')
    "${NICE[@]}" ccache x86_64-w64-mingw32-gcc-posix -O2 -fno-strict-aliasing "${options[@]}" \
        -c "$tree/amalgamation/sqlite3.c" -o "$DEPS/sqlite3.o"
    mkdir -p "$PREFIX/lib" "$PREFIX/include"
    x86_64-w64-mingw32-ar rcs "$PREFIX/lib/libsqlite3.a" "$DEPS/sqlite3.o"
    cp "$tree/amalgamation/sqlite3.h" "$tree/amalgamation/sqlite3ext.h" "$PREFIX/include/"
}

# cpp-httplib of the version the Linux build links, as its single header from
# Debian's source package with Debian's patches applied. (Debian's binary package
# holds the header split from a compiled library built for Linux.)
install_httplib() {
    if [ -f "$PREFIX/include/httplib.h" ]; then return; fi
    local version
    version="$(dpkg-query -W -f='${Version}' libcpp-httplib-dev)"
    rm -rf "$DEPS/httplib-src"
    mkdir -p "$DEPS/httplib-src" "$PREFIX/include"
    (cd "$DEPS/httplib-src" && apt-get source --only-source "cpp-httplib=$version")
    local tree
    tree="$(find "$DEPS/httplib-src" -mindepth 1 -maxdepth 1 -type d -name 'cpp-httplib-*' | head -n 1)"
    cp "$tree/httplib.h" "$PREFIX/include/httplib.h"
}

# The build lists the tests of each test program by running it under Wine, so the
# Wine prefix is made first (that takes a while once).
prepare_wine() {
    "$ROOT/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
}

# Optimised lightly and without debug information: the heavily templated JSON code
# compiles about a third faster than with -O2 -g, and the tests need no more.
configure_and_build() {
    "${NICE[@]}" cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DTAKTWERK_CORE_ONLY=OFF -DTAKTWERK_DESKTOP=OFF -DTAKTWERK_BENCH=OFF -DTAKTWERK_TESTS=ON "$@"
    "${NICE[@]}" cmake --build "$BUILD" -j "$JOBS"
}

install_packages
enable_source_packages
mkdir -p "$DEPS"
install_json
install_googletest
install_sqlite
install_httplib
prepare_wine
configure_and_build "$@"
