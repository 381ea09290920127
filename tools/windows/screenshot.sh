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
folder="$WINEPREFIX/drive_c/Projekty/2026/Rodinný dům Lipová/Dokumentace pro stavební povolení/Výkresy"
mkdir -p "$folder"
for name in "Půdorys 1.NP.dwg" "Řez A-A.dwg" "Pohled jižní.dwg" "Situace.dwg" "poznámky.txt"; do
    : >"$folder/$name"
done
# Drawings the check has something to say about: the empty ones above are
# damaged; these two were saved by CAD 2018 and 2013.
printf 'AC1032' >"$folder/Půdorys 2.NP.dwg"
printf 'AC1027' >"$folder/Pohled severní.dwg"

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
    # F7: the check, its dialog at the size it opens at.
    xdotool key --window "$window" F7
    dialog=$(timeout 60 xdotool search --sync --onlyvisible --name "^Kontrola výkresů\$" | head -n 1) || exit 4
    sleep 2
    import -window "$dialog" -frame -strip "$5"
' sh "$WINE" "$program" 'C:\Projekty\2026\Rodinný dům Lipová\Dokumentace pro stavební povolení\Výkresy' "$root/docs/windows.png" \
    "$root/docs/checktable-windows.png" ||
    fail "no window titled Tarvolin, or no check dialog, appeared"
echo "tools/windows/screenshot.sh: wrote docs/windows.png and docs/checktable-windows.png"
