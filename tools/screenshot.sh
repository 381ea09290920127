#!/bin/sh
# Refreshes the pictures in docs/ from the real program: starts the built
# tarvolin under a virtual X server in a folder of example drawings, fills the
# drawing list and photographs the window. docs/screenshot.png shows the
# window as designed, filled with "Vše ->"; docs/screenshot-scale2.png the
# window at scale factor 2 on a 1280 x 900 screen and
# docs/screenshot-minimum.png the window at its minimum size, both filled by
# F5 in the folder list. docs/night-running.png and docs/night-end.png show
# "Spustit noční běh…" mid-night and at its end (-scale2: at scale factor 2).
#
# Usage: tools/screenshot.sh [BUILD_DIR]    (default: build)
# Installs xvfb, xauth, xdotool, x11-utils and imagemagick when missing
# (Debian, as root or with sudo).
set -eu
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$self")/.."

# Where "Vše ->" sits in the window's designed layout: the transfer column
# starts after the folder list, the file list and two splitters, and the
# middle band starts below the menu bar and the 25 pixel folder bar.
COLUMN_X=$((191 + 2 + 320 + 1))
ALL_BUTTON_X=$((COLUMN_X + 8 + 57 / 2))
ALL_BUTTON_Y=$((25 + 48 + 25 / 2))
CLIENT_HEIGHT=375

fail() {
    echo "screenshot.sh: $*" >&2
    exit 1
}

# Starts the program in the example folder at scale factor $2 ($1 the
# program) and sets $window to its window once it shows.
start() {
    cd "$folder"
    env LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$2" "$1" &
    app=$!
    # The program ends with the X server anyway; this just avoids a stray
    # process when the script fails half-way.
    trap 'kill "$app" 2>/dev/null || true' EXIT

    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvolin$') ||
        fail "no window titled Tarvolin appeared within 20 s"
    set -- $window
    window=$1
    sleep 1
}

# Runs under the virtual X server: $1 scratch folder, $2 program, $3 PNG.
photograph() {
    scratch=$1 program=$2 out=$3
    folder="$scratch/Rodinný dům Lipová/Výkresy"
    start "$program" 1

    eval "$(xdotool getwindowgeometry --shell "$window")"
    menu_height=$((HEIGHT - CLIENT_HEIGHT))
    xdotool mousemove --window "$window" "$ALL_BUTTON_X" $((menu_height + ALL_BUTTON_Y)) click 1
    # Park the pointer off the window so no button shows as hovered.
    xdotool mousemove 0 0
    sleep 1
    import -window "$window" -strip "$out"

    # The drawing list's inside, away from its frame: dark text there means
    # the click reached "Vše ->" and the list was filled.
    list_x=$((COLUMN_X + 81 + 1 + 6))
    ink=$(convert "$out" -crop "300x200+$list_x+$((menu_height + 25 + 6))" +repage \
        -colorspace gray -threshold 50% -format '%[fx:1-mean]' info:)
    awk -v ink="$ink" 'BEGIN { exit !(ink > 0.005) }' ||
        fail "the drawing list in $out is empty: the window's layout no longer matches this script"
}

# Runs under the virtual X server: $1 scratch folder, $2 program, $3 PNG,
# $4 scale factor, $5 "minimum" to shrink the window to its minimum size
# first. F5 in the folder list (clicked just below its top) reads the folder
# again, which fills the drawing list wherever the panes lie.
photograph_fitted() {
    scratch=$1 program=$2 out=$3 scale=$4
    folder="$scratch/Rodinný dům Lipová/Výkresy"
    start "$program" "$scale"
    if [ "${5:-}" = "minimum" ]; then
        set -- $(xprop -id "$window" WM_NORMAL_HINTS |
            sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
        [ $# -eq 2 ] || fail "the window announces no minimum size"
        xdotool windowsize "$window" "$1" "$2"
        sleep 1
    fi
    # The folder list's first rows, below the menu bar and the 25 pixel
    # folder bar, lie here at any window size.
    xdotool mousemove --window "$window" $((40 * scale)) $((60 * scale)) click 1
    xdotool key F5
    xdotool mousemove 0 0
    sleep 1
    import -window "$window" -strip "$out"
}

case "${1:-}" in
--under-x)
    shift
    photograph "$@"
    exit 0
    ;;
--under-x-fitted)
    shift
    photograph_fitted "$@"
    exit 0
    ;;
esac

build=${1:-build}
program="$(cd "$build" 2>/dev/null && pwd)/app/tarvolin"
[ -x "$program" ] || fail "no program at $build/app/tarvolin: build first (./build.sh test)"

. tools/installmissing.sh
install_missing xvfb xauth xdotool imagemagick x11-utils

# The pictures show the folder a user of ours would have, not a scratch
# folder's random name: /home is a private, empty tmpfs for this run (a
# mount namespace of our own), so nothing of the real /home shows or changes.
if [ -z "${TARVOLIN_SCREENSHOT_HOME:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        exec unshare --mount env TARVOLIN_SCREENSHOT_HOME=1 sh "$self" "$build"
    fi
    exec unshare --mount --map-root-user env TARVOLIN_SCREENSHOT_HOME=1 sh "$self" "$build"
fi
mount -t tmpfs -o mode=0755 tarvolin-screenshot /home
scratch=/home/projektant/Projekty
folder="$scratch/Rodinný dům Lipová/Výkresy"
mkdir -p "$folder/Archiv"
for name in "Situace.dwg" "Půdorys 1.NP.dwg" "Půdorys 2.NP.dwg" "Základy.dwg" \
            "Řez A-A.dwg" "Řez B-B.dwg" "Pohled severní.dwg" "Pohled jižní.dwg" \
            "Krov.dwg" "Technická zpráva.pdf"; do
    : >"$folder/$name"
done

mkdir -p docs
xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24 -nolisten tcp" \
    sh "$self" --under-x "$scratch" "$program" "$PWD/docs/screenshot.png"
xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24 -nolisten tcp" \
    sh "$self" --under-x-fitted "$scratch" "$program" "$PWD/docs/screenshot-scale2.png" 2
xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24 -nolisten tcp" \
    sh "$self" --under-x-fitted "$scratch" "$program" "$PWD/docs/screenshot-minimum.png" 1 minimum
# The night's dialog mid-night and at its end, in a folder of drawings
# of its own, run by the stand-in CAD program under a CAD console's name.
shots="$(cd "$build" && pwd)/testsupport/tarvolin-night-screenshots"
standin="$(cd "$build" && pwd)/testsupport/standincad/tarvolin-standin-cad"
[ -x "$shots" ] && [ -x "$standin" ] || fail "no $shots or $standin: build first"
mkdir -p /home/projektant/CAD
cp "$standin" /home/projektant/CAD/cadconsole
for scale in 1 2; do
    suffix=$([ "$scale" = 1 ] && echo "" || echo "-scale2")
    env HOME=/home/projektant LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$scale" \
        "$shots" "$scratch/Bytový dům Nová 12/Výkresy DWG" /home/projektant/CAD/cadconsole \
        "$PWD/docs/night-running$suffix.png" "$PWD/docs/night-end$suffix.png"
    rm -rf "$scratch/Bytový dům Nová 12"
done
echo "wrote docs/screenshot.png, docs/screenshot-scale2.png, docs/screenshot-minimum.png,"
echo "docs/night-running.png, docs/night-end.png and their -scale2 pictures"
