#!/bin/sh
# Runs the Windows test suite under Wine, on Debian 12 as root (or with sudo):
#   tools/windows/test.sh [BUILD_DIR] [CTEST_ARGUMENTS...]
# after tools/windows/build.sh has built BUILD_DIR (default build-windows).
# Each run gets a Wine prefix of its own, removed afterwards; CTest runs the
# same test names as on Linux, each .exe through Wine. Wine's Windows is set
# to Czech, so its ANSI code page is Windows-1250 as on a Czech PC.
set -eu
cd "$(dirname "$0")/../.."
build_dir=${1:-build-windows}
[ $# -gt 0 ] && shift
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

PACKAGES="wine wine64 locales fonts-dejavu-core cmake"
# Debian keeps the 64-bit loader off PATH.
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
        install -y --no-install-recommends $missing
}

install_missing $PACKAGES
if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
    echo "tools/windows/test.sh: no Windows build in $build_dir; run tools/windows/build.sh first" >&2
    exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvolin-wine.XXXXXX")
export WINEPREFIX="$scratch/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would ask for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() {
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap stop_wine EXIT INT TERM

# Wine takes the Windows locale from LANG, and only from a locale the C
# library knows; Debian ships none compiled but C.UTF-8. A private copy
# keeps the system's locales as they are.
mkdir -p "$scratch/locale"
localedef -i cs_CZ -f UTF-8 "$scratch/locale/cs_CZ.UTF-8"
export LOCPATH="$scratch/locale"

# Wine passes WINEQT_X to the program as QT_X. A program without a console
# would log through the debugger channel, which nobody reads here; the
# offscreen platform finds no fonts of its own on Windows.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'

# One server for the whole run, started before the prefix is made: each
# program would otherwise wait seconds for a server of its own to stop.
started=$(date +%s)
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p
LANG=cs_CZ.UTF-8 "$WINE" wineboot --init
echo "tools/windows/test.sh: Wine prefix ready in $(( $(date +%s) - started )) s"

cmake "$build_dir" -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE" >/dev/null
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@"
