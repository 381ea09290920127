# Sourced by the scripts beside it, once the packages wine, wine64 and
# locales are installed: makes a fresh Wine prefix whose Windows is set to
# Czech, so that its ANSI code page is Windows-1250 as on a Czech PC, in a
# scratch folder that is removed on exit, and starts one Wine server for all
# the programs the script then runs. Sets WINE, WINESERVER and scratch.
# Debian keeps the 64-bit loader off PATH.
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvolin-wine.XXXXXX")
export WINEPREFIX="$scratch/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would ask for them.
# No winemenubuilder: it would copy the Start menu entries an installer
# makes into the desktop menus of the real home folder, where they would
# outlive the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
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

# One server for the whole run, started before the prefix is made: each
# program would otherwise wait seconds for a server of its own to stop.
wine_started=$(date +%s)
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p
LANG=cs_CZ.UTF-8 "$WINE" wineboot --init
echo "$(basename "$0"): Wine prefix ready in $(( $(date +%s) - wine_started )) s"
