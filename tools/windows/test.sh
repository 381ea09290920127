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
install_missing wine wine64 locales fonts-dejavu-core cmake xvfb xauth xdotool python3
if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
    echo "tools/windows/test.sh: no Windows build in $build_dir; run tools/windows/build.sh first" >&2
    exit 1
fi

. tools/windows/czechwine.sh

# A mapped network drive N: and a share \\localhost\vykresy for
# tst_windowsdrives and tst_windowsshares. Wine takes a drive's type from HKLM\Software\Wine\Drives
# and finds \\server\share in dosdevices/unc/server/share; its device manager
# reads the drives when it starts, so the server is started afresh, and
# Wine's services with it: a service that the first test started would hold
# CTest's output pipe open, and CTest would wait for it for ever.
mkdir -p "$scratch/network" "$scratch/share" "$WINEPREFIX/dosdevices/unc/localhost"
ln -s "$scratch/network" "$WINEPREFIX/dosdevices/n:"
ln -s "$scratch/share" "$WINEPREFIX/dosdevices/unc/localhost/vykresy"
"$WINE" reg add 'HKLM\Software\Wine\Drives' /v n: /d network /f >/dev/null
"$WINESERVER" -k
"$WINESERVER" -w
"$WINESERVER" -p
LANG=cs_CZ.UTF-8 "$WINE" wineboot
export TARVOLIN_TEST_NETWORK_DRIVE='N:'
export TARVOLIN_TEST_SHARE='\\localhost\vykresy'

# Wine passes WINEQT_X to the program as QT_X. A program without a console
# would log through the debugger channel, which nobody reads here; the
# offscreen platform finds no fonts of its own on Windows.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'

# The desktop's explorer.exe keeps the output of the program it was started
# for until the desktop ends, so CTest would wait for a test that has ended
# until no other test uses the desktop: a program of our own makes the
# desktop first, with output that is no test's, and keeps it for the run.
# The desktop is on a virtual display of the run's own: the tests of what a
# console and a message box show need one, as Wine draws those only on a
# display, and the desktop takes the display of the program that made it.
# Every other test stays without a display, as a user's batch job would.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; stop_wine' EXIT INT TERM
waited=0
until [ -s "$scratch/display" ]; do
    [ "$waited" -ge 300 ] && { echo "tools/windows/test.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
done
display=":$(head -n 1 "$scratch/display")"
holder=$(find "$build_dir" -name tarvolin-desktop-holder.exe | head -n 1)
[ -n "$holder" ] || { echo "tools/windows/test.sh: no tarvolin-desktop-holder.exe in $build_dir" >&2; exit 1; }
DISPLAY="$display" "$WINE" "$holder" >"$scratch/desktop.log" 2>&1 </dev/null &
waited=0
until grep -q ready "$scratch/desktop.log" 2>/dev/null; do
    [ "$waited" -ge 300 ] && { echo "tools/windows/test.sh: Wine's desktop did not start" >&2; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
done

cmake "$build_dir" -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE" -DTARVOLIN_WINE_DISPLAY="$display" >/dev/null
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@"
