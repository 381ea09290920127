#!/bin/sh
# Photographs tarvolin.exe under Wine for docs/windows.md: a Czech Windows (so
# Windows-1250), a folder of example drawings, the list filled with "Vše ->".
#
# Usage: tools/windows/screenshot.sh [BUILD_DIR]   (default: build-windows)
# Writes docs/windows.png. Installs wine, wine64, locales, xvfb, xauth,
# xdotool, openbox and imagemagick when missing (Debian, as root or sudo).
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
build_dir=${1:-build-windows}
program="$root/$build_dir/tarvolin.exe"

fail() {
    echo "tools/windows/screenshot.sh: $*" >&2
    exit 1
}

. tools/installmissing.sh
install_missing wine wine64 locales xvfb xauth xdotool openbox imagemagick
[ -f "$program" ] || fail "no $program; run tools/windows/build.sh first"

. tools/windows/czechwine.sh
export LANG=cs_CZ.UTF-8

# A folder a Czech office would have on C:, not the scratch folder's
# random name, which the picture would show.
folder="$WINEPREFIX/drive_c/Projekty/Rodinný dům Lipová/Výkresy"
mkdir -p "$folder"
for name in "Půdorys 1.NP.dwg" "Řez A-A.dwg" "Pohled jižní.dwg" "Situace.dwg" "poznámky.txt"; do
    : >"$folder/$name"
done

# A window manager draws the title bar a user sees.
xvfb-run -a -s "-screen 0 1100x500x24" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    "$1" "$2" "$3" >/dev/null 2>&1 &
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Tarvolin\$" | head -n 1) || exit 3
    xdotool windowmove "$window" 0 24
    sleep 2
    # "Vše ->" in the transfer column, below the menu bar and the folder bar.
    xdotool mousemove --window "$window" 541 108 click 1
    xdotool mousemove 0 0
    sleep 1
    import -window "$window" -frame -strip "$4"
' sh "$WINE" "$program" 'C:\Projekty\Rodinný dům Lipová\Výkresy' "$root/docs/windows.png" ||
    fail "no window titled Tarvolin appeared"
echo "tools/windows/screenshot.sh: wrote docs/windows.png"
