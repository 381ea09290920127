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

. tools/installmissing.sh
install_missing wine wine64 locales fonts-dejavu-core cmake xvfb xauth
if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
    echo "tools/windows/test.sh: no Windows build in $build_dir; run tools/windows/build.sh first" >&2
    exit 1
fi

. tools/windows/czechwine.sh

# Wine passes WINEQT_X to the program as QT_X. A program without a console
# would log through the debugger channel, which nobody reads here; the
# offscreen platform finds no fonts of its own on Windows.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'

cmake "$build_dir" -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE" >/dev/null
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@"
