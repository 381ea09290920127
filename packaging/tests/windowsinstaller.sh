#!/bin/sh
# Builds the Windows installer from a finished build tree, installs it
# silently under Wine, runs the installed tarvolin-script.exe on a folder of
# drawings, checks the script's bytes, uninstalls it silently and checks that
# nothing of it is left.
# Usage: windowsinstaller.sh <cpack> <build>/CPackConfig.cmake <wine>
# Runs in the Wine prefix of WINEPREFIX, with a Czech LANG (Windows-1250).
# It runs on the display tools/windows/test.sh gives Wine's desktop, where a
# box would stay up and wait for a click, as on a user's desktop: each
# silent run is given a time limit, so a box shown in a silent run fails the
# test instead of passing unseen.
set -eu
if [ -z "${DISPLAY:-}" ]; then
    echo "FAIL: no display, where a box would wait (tools/windows/test.sh gives one)" >&2
    exit 1
fi

cpack=$1
config=$2
wine=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: "${WINEPREFIX:?the Wine prefix to install into}"
drive_c=$WINEPREFIX/drive_c
folder=$drive_c/tarvolin-installer-test
installed="$drive_c/Program Files/Tarvolin"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What a user's machine holds outside Windows' own folder and the temporary
# folders: before installing and after uninstalling, it must be the same.
snapshot() {
    (cd "$drive_c" && find . \( -path ./windows -o -path './users/*/Temp' -o -path './users/*/AppData/Local/Temp' \
        -o -path ./tarvolin-installer-test \) -prune -o -print) | LC_ALL=C sort
}

# The registry keys an installation writes; each must be gone afterwards.
registry_has() {
    "$wine" reg query "$1" >/dev/null 2>&1
}
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvolin'
VENDOR_KEY='HKLM\Software\Tarvolin developers'
# The installer's log, in the user's %TEMP%.
forget_log() {
    find "$drive_c/users" -path '*Temp/tarvolin-install.log' -delete
}

# A silent run: status 124 from timeout means it waited for someone.
silently() {
    timeout 90 "$wine" "$@"
}
log_text() {
    find "$drive_c/users" -path '*Temp/tarvolin-install.log' -exec iconv -f UTF-16 -t UTF-8 {} \; | tr -d '\r'
}

if ! "$cpack" -G NSIS --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack could not build the installer"
fi
set -- "$scratch"/out/tarvolin-*-win64.exe
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected exactly one tarvolin-<version>-win64.exe, got: $*"
installer=$1

# Menu entries Wine may make for the Linux desktop, outside the prefix.
desktop_entries() {
    find "$HOME/.config/menus" "$HOME/.local/share/applications" -iname '*tarvolin*' 2>/dev/null | LC_ALL=C sort
}

snapshot >"$scratch/before"
desktop_entries >"$scratch/desktop-before"
registry_has "$UNINSTALL_KEY" && fail "Tarvolin is installed before the test installed it"

status=0; silently "$installer" /S || status=$?
[ "$status" -ne 124 ] || fail "the silent installer waited for a click"
[ "$status" -eq 0 ] || fail "the installer exited $status"
for f in bin/tarvolin.exe bin/tarvolin-script.exe Uninstall.exe LICENSE.txt LGPL-3.txt GPL-3.txt; do
    [ -s "$installed/$f" ] || fail "missing after install: $f"
done
grep -q "MIT License" "$installed/LICENSE.txt" || fail "LICENSE.txt lacks our licence"
grep -q "GNU Lesser General Public License version 3" "$installed/LICENSE.txt" ||
    fail "LICENSE.txt lacks the notice for Qt"
# Windows editors show a text with bare LF as one line.
for f in LICENSE.txt LGPL-3.txt GPL-3.txt; do
    ! grep -q "[^$(printf '\r')]\$" "$installed/$f" || fail "$f has lines that don't end in CR LF"
done
menu=$(find "$drive_c" -path '*Start Menu/Programs/Tarvolin/Tarvolin.lnk' | head -n 1)
[ -n "$menu" ] || fail "no Start menu entry Tarvolin"
[ -n "$(find "$drive_c" -path '*Start Menu/Programs/Tarvolin/Odinstalovat Tarvolin.lnk')" ] ||
    fail "no Start menu entry 'Odinstalovat Tarvolin': $(find "$(dirname "$menu")")"
# The shortcut starts the program in the user's own Documents (the working
# folder a shell link keeps, in UTF-16), not in Program Files.
python3 -c 'import sys; sys.exit(0 if "%USERPROFILE%\\Documents".encode("utf-16-le") in open(sys.argv[1], "rb").read() else 1)' "$menu" ||
    fail "the Start menu entry does not start in %USERPROFILE%\\Documents"
registry_has "$UNINSTALL_KEY" || fail "no entry in the list of installed programs"
# The icon "Programs and Features" shows: the installed program, spelt right.
icon=$("$wine" reg query "$UNINSTALL_KEY" /v DisplayIcon | tr -d '\r' | grep DisplayIcon) ||
    fail "no DisplayIcon in the list of installed programs"
case $icon in
*"$(printf '\t')"*) fail "DisplayIcon holds a TAB: $icon" ;;
*'C:\Program Files\Tarvolin\bin\tarvolin.exe') ;;
*) fail "DisplayIcon is not the installed tarvolin.exe: $icon" ;;
esac

# While Tarvolin runs, neither the uninstaller nor another install may go
# on: a silent run can't ask the user to close it, so it ends at once with
# status 4, a reason in the log, and nothing changed; an interactive one asks.
"$wine" "C:\\Program Files\\Tarvolin\\bin\\tarvolin.exe" 'C:\' >"$scratch/running.log" 2>&1 &
running=$!
# Ended on any way out, or ctest would wait for its output forever.
trap 'pkill -f "^C:.Program Files.Tarvolin.bin.tarvolin\.exe" || true; rm -rf "$scratch"' EXIT
waited=0
# The launcher's command line names the program too; only once Wine has
# loaded it does the process's own command line start with its path.
until pgrep -f '^C:.Program Files.Tarvolin.bin.tarvolin\.exe' >/dev/null || [ "$waited" -ge 120 ]; do
    sleep 1
    waited=$((waited + 1))
done
# The mark is made first thing in main(), moments after the load.
sleep 3
installation() {
    (cd "$installed" && find . -type f -exec md5sum {} + | LC_ALL=C sort)
}
unchanged() {
    installation >"$scratch/installed-after"
    cmp -s "$scratch/installed-before" "$scratch/installed-after" ||
        fail "$1: $(diff "$scratch/installed-before" "$scratch/installed-after")"
    registry_has "$UNINSTALL_KEY" || fail "$1: the entry in the list of installed programs is gone"
}
installation >"$scratch/installed-before"
forget_log
# "_?=" runs the uninstaller in place, not as a copy it hands over to.
status=0; silently "C:\\Program Files\\Tarvolin\\Uninstall.exe" /S '_?=C:\Program Files\Tarvolin' || status=$?
[ "$status" -ne 124 ] || fail "the silent uninstaller waited for a click while Tarvolin ran"
unchanged "the uninstaller went on while Tarvolin ran"
log_text | grep -q '^odinstalace: Tarvolin je spuštěn, nic nebylo změněno (stav 4)$' ||
    fail "the refused uninstall left no reason in the log: $(log_text)"
# The install over the running installation.
forget_log
started=$(date +%s)
status=0; silently "$installer" /S || status=$?
[ "$status" -ne 124 ] || fail "the silent installer waited for a click while Tarvolin ran"
[ "$status" -eq 4 ] || fail "the silent installer over a running Tarvolin exited $status, not 4"
echo "silent install over a running Tarvolin: status $status after $(( $(date +%s) - started )) s; log: $(log_text)"
unchanged "the refused install changed the installation"
log_text | grep -q '^instalace: Tarvolin je spuštěn, nic nebylo změněno (stav 4)$' ||
    fail "the refused install left no reason in the log: $(log_text)"
# Interactively the installer asks; "Zrušit" (Escape) ends it the same way.
"$wine" "$installer" >/dev/null 2>&1 &
asking=$!
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^Instalace Tarvolin$' | head -n 1) ||
    fail "the interactive installer showed no box while Tarvolin ran"
xdotool key --window "$box" Escape
status=0; wait "$asking" || status=$?
[ "$status" -eq 4 ] || fail "the interactive installer, cancelled while Tarvolin ran, exited $status, not 4"
unchanged "the cancelled install changed the installation"
pkill -f '^C:.Program Files.Tarvolin.bin.tarvolin\.exe' || true
wait "$running" 2>/dev/null || true

# An update once Tarvolin is closed: the old installation's uninstaller
# runs first, without a box, and the new one takes its place.
status=0; silently "$installer" /S || status=$?
[ "$status" -eq 0 ] || fail "the update over a closed Tarvolin exited $status: $(log_text)"
[ -s "$installed/bin/tarvolin.exe" ] && [ -s "$installed/Uninstall.exe" ] || fail "the update left no complete installation"
registry_has "$UNINSTALL_KEY" || fail "the update left no entry in the list of installed programs"

# The installed command on a folder, sorted so the order is known: the
# script's text is in Windows-1250 (FD for "ý"), with CR LF line ends, the
# folder joined with a backslash, and no line end after the last "1".
mkdir -p "$folder"
: >"$folder/Výkres 1.dwg"
: >"$folder/B.DWG"
: >"$folder/notes.txt"
"$wine" "C:\\Program Files\\Tarvolin\\bin\\tarvolin-script.exe" --sort \
    -o 'C:\tarvolin-installer-test\CISTI.scr' 'C:\tarvolin-installer-test' ||
    fail "the installed tarvolin-script.exe exited $?"
block() {
    printf '_open\r\n"C:\\tarvolin-installer-test\\%s"\r\n_zoom\r\n_E\r\n_PURGE\r\n_B\r\n\r\n_N\r\n_qsave\r\n_close\r\n' "$1"
}
{
    printf 'filedia\r\n0\r\n'
    block 'B.DWG'
    block "$(printf 'V\375kres 1.dwg')"
    printf 'filedia\r\n1'
} >"$scratch/expected"
cmp "$scratch/expected" "$folder/CISTI.scr" || {
    od -c "$folder/CISTI.scr" | head -20 >&2
    fail "the installed tarvolin-script.exe wrote other bytes"
}
rm -rf "$folder"

# A user's settings are theirs: the uninstaller leaves them.
SETTINGS_KEY='HKCU\Software\Tarvolin\tarvolin'
"$wine" reg add "$SETTINGS_KEY" /v check/cadRelease /d 2013 /f >/dev/null
# The uninstaller copies itself away and returns at once; the copy removes
# the installation.
status=0; silently "C:\\Program Files\\Tarvolin\\Uninstall.exe" /S || status=$?
[ "$status" -eq 0 ] || fail "the uninstaller exited $status"
waited=0
while [ -e "$installed" ] && [ "$waited" -lt 60 ]; do
    sleep 1
    waited=$((waited + 1))
done
[ -e "$installed" ] && fail "the installation folder is still there after ${waited} s: $(find "$installed")"
registry_has "$UNINSTALL_KEY" && fail "the uninstaller left its entry in the list of installed programs"
registry_has "$VENDOR_KEY" && fail "the uninstaller left the registry key $VENDOR_KEY"
"$wine" reg query "$SETTINGS_KEY" /v check/cadRelease >/dev/null 2>&1 || fail "the uninstaller removed the user's settings"
"$wine" reg delete 'HKCU\Software\Tarvolin' /f >/dev/null
snapshot >"$scratch/after"
diff "$scratch/before" "$scratch/after" >&2 || fail "the uninstaller left files behind (above)"
desktop_entries >"$scratch/desktop-after"
diff "$scratch/desktop-before" "$scratch/desktop-after" >&2 ||
    fail "menu entries were written outside the Wine prefix (above)"
echo "windows installer: installed, ran, uninstalled; nothing left"
