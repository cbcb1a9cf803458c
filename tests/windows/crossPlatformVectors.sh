#!/usr/bin/env bash
# Store vectors across platforms: the Linux build writes a user's files (store,
# metadata, envelope, backup) and the Windows build opens them under Wine, then
# the other way round. Each side's files, with one byte of their ciphertext
# changed, must be refused by the other side, so the check is known to fail when
# it should.
#
# Needs storeVectors from both builds: $TAKTWERK_LINUX_BUILD (default build/) and
# $TAKTWERK_WIN_BUILD (default build-win/).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT="$PWD"
LINUX_PROGRAM="${TAKTWERK_LINUX_BUILD:-$ROOT/build}/tests/crossPlatform/storeVectors"
WINDOWS_PROGRAM="${TAKTWERK_WIN_BUILD:-$ROOT/build-win}/tests/crossPlatform/storeVectors.exe"
for program in "$LINUX_PROGRAM" "$WINDOWS_PROGRAM"; do
    if [ ! -x "$program" ] && [ ! -f "$program" ]; then
        echo "crossPlatformVectors: $program missing (build the target storeVectors first)" >&2
        exit 1
    fi
done
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Runs storeVectors of one side ("linux" or "windows") with a command and folder.
# Windows sees the folder on Wine's drive Z:, which maps the Linux root.
run() {
    local side="$1" command="$2" folder="$3"
    if [ "$side" = linux ]; then
        "$LINUX_PROGRAM" "$command" "$folder"
    else
        "$ROOT/scripts/wine-run.sh" "$WINDOWS_PROGRAM" "$command" "Z:$folder"
    fi
}

# A check passes only with exit code 0 and the program's own success line: a
# program that crashes under Wine can still end with 0.
expect_pass() {
    local side="$1" folder="$2" output
    if output="$(run "$side" check "$folder" 2>&1)" && grep -q "all checks passed" <<<"$output"; then
        echo "ok: $side check of $(basename "$folder")"
    else
        printf '%s\n' "$output" >&2
        echo "FAILED: $side check of $(basename "$folder")" >&2
        exit 1
    fi
}

# Every one of the three checks must report the changed files.
expect_refused() {
    local side="$1" folder="$2" output check
    if output="$(run "$side" check "$folder" 2>&1)"; then
        printf '%s\n' "$output" >&2
        echo "FAILED: $side check accepted the changed files of $(basename "$folder")" >&2
        exit 1
    fi
    for check in "Speicherdatenbank" "Metadaten und Umschlag" "Backup-Import"; do
        if ! grep -q "FAILED $check:" <<<"$output"; then
            printf '%s\n' "$output" >&2
            echo "FAILED: $side check did not refuse the changed $check of $(basename "$folder")" >&2
            exit 1
        fi
    done
    echo "ok: $side check refuses the changed files of $(basename "$folder")"
}

# A copy of a vector folder with one Base64 character of every envelope's data
# replaced (store database, envelope file, backup file).
tampered_copy() {
    local source="$1" target="$2"
    cp -r "$source" "$target"
    python3 "$ROOT/tests/windows/tamperEnvelopes.py" "$target"/store/localStore.sqlite3 \
        "$target"/taktwerk-encrypted-state-v1.json "$target"/taktwerk-backup-*.json
}

mkdir "$WORK/fromLinux" "$WORK/fromWindows"
run linux write "$WORK/fromLinux"
run windows write "$WORK/fromWindows"

expect_pass windows "$WORK/fromLinux"
expect_pass linux "$WORK/fromWindows"

tampered_copy "$WORK/fromLinux" "$WORK/fromLinuxChanged"
tampered_copy "$WORK/fromWindows" "$WORK/fromWindowsChanged"
expect_refused windows "$WORK/fromLinuxChanged"
expect_refused linux "$WORK/fromWindowsChanged"
echo "cross-platform store vectors: passed"
