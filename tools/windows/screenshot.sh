#!/bin/sh
# Refreshes docs/windows.png from the real Windows program: runs
# tarvolin.exe from BUILD_DIR (default build-windows, made by
# tools/windows/build.sh) under Wine on a virtual X server, with Qt's own
# "windows" platform in a Czech Windows, in a folder of example drawings,
# clicks "Vše ->" and photographs the window.
#
# Usage: tools/windows/screenshot.sh [BUILD_DIR]
# Installs what it needs from Debian (as root or with sudo).
set -eu
cd "$(dirname "$0")/../.."
build_dir=${1:-build-windows}
program="$(cd "$build_dir" 2>/dev/null && pwd)/app/tarvolin.exe"
out="$PWD/docs/windows.png"

PACKAGES="wine wine64 locales xvfb xauth xdotool imagemagick"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
# Wine's virtual desktop, in which the window sits where it was designed to
# (202,108); Wine draws its frame there as Windows would.
DESKTOP_WIDTH=1300
DESKTOP_HEIGHT=560

fail() {
    echo "screenshot.sh: $*" >&2
    exit 1
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
        install -y --no-install-recommends $missing
fi
[ -f "$program" ] || fail "no $build_dir/app/tarvolin.exe: run tools/windows/build.sh first"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvolin-shot.XXXXXX")
export WINEPREFIX="$scratch/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=""
cleanup() {
    "$WINESERVER" -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

mkdir -p "$scratch/locale"
localedef -i cs_CZ -f UTF-8 "$scratch/locale/cs_CZ.UTF-8"
export LOCPATH="$scratch/locale" LANG=cs_CZ.UTF-8 LC_ALL=cs_CZ.UTF-8

display=:$(( 90 + $$ % 100 ))
Xvfb "$display" -screen 0 "${DESKTOP_WIDTH}x${DESKTOP_HEIGHT}x24" -nolisten tcp &
xvfb=$!
export DISPLAY="$display"
sleep 1

"$WINESERVER" -p
"$WINE" wineboot --init

drive_c=$WINEPREFIX/drive_c
mkdir -p "$drive_c/Tarvolin"
cp "$program" "$drive_c/Tarvolin/tarvolin.exe"
folder="$drive_c/Projekty/Rodinný dům Lipová/Výkresy"
mkdir -p "$folder/Archiv"
for name in "Situace.dwg" "Půdorys 1.NP.dwg" "Půdorys 2.NP.dwg" "Základy.dwg" \
            "Řez A-A.dwg" "Řez B-B.dwg" "Pohled severní.dwg" "Pohled jižní.dwg" \
            "Krov.dwg" "Technická zpráva.pdf"; do
    : >"$folder/$name"
done

# Started in the folder, so that the browser shows it as C:\Projekty\...
(cd "$folder" && "$WINE" explorer "/desktop=Tarvolin,${DESKTOP_WIDTH}x${DESKTOP_HEIGHT}" \
    'C:\Tarvolin\tarvolin.exe') &
# The window is up once the desktop shows more than its background.
waited=0
while :; do
    sleep 2
    waited=$((waited + 2))
    colours=$(import -window root -crop 400x200+400+300 +repage -format '%k' info: 2>/dev/null || echo 0)
    [ "$colours" -gt 10 ] && break
    [ "$waited" -lt 120 ] || fail "no window appeared within 120 s"
done
sleep 3

# "Vše ->" in the transfer column, below Wine's frame, the menu bar and the
# folder bar.
eval "$(xdotool search --name 'Tarvolin - ' getwindowgeometry --shell 2>/dev/null || true)"
xdotool mousemove "$ALL_BUTTON_X" "$ALL_BUTTON_Y" click 1
xdotool mousemove 0 0
sleep 2
import -window root "$scratch/desktop.png"
# The window alone, without the empty desktop around it.
convert "$scratch/desktop.png" -crop "${WINDOW_GEOMETRY}" +repage -strip "$out"
echo "wrote docs/windows.png"
