#!/bin/sh
# Builds the Debian package from a finished build tree, unpacks it into a
# scratch root and checks that what a user installs is complete and runs.
# Usage: debianpackage.sh <cpack> <build>/CPackConfig.cmake
set -eu

cpack=$1
config=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package goes to the scratch folder, so the build tree stays as it was.
if ! "$cpack" -G DEB --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack could not build the package"
fi
set -- "$scratch"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected exactly one .deb, got: $*"
deb=$1

# Every file must land under /usr: anything else (an absolute destination,
# /usr/local leaking in) would clash with the system's own files.
dpkg-deb -c "$deb" >"$scratch/contents"
stray=$(awk '{ print $NF }' "$scratch/contents" | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$stray" ] || fail "files outside /usr: $stray"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/tarvolin usr/bin/tarvolin-script; do
    [ -f "$root/$f" ] && [ -x "$root/$f" ] || fail "missing program /$f"
done
for f in usr/share/applications/tarvolin.desktop \
         usr/share/icons/hicolor/scalable/apps/tarvolin.svg \
         usr/share/man/man1/tarvolin-script.1.gz; do
    [ -s "$root/$f" ] || fail "missing file /$f"
done

# A menu entry that does not validate is silently left out of the menus.
desktop-file-validate "$root/usr/share/applications/tarvolin.desktop" ||
    fail "tarvolin.desktop does not validate"
gzip -t "$root/usr/share/man/man1/tarvolin-script.1.gz" || fail "man page is not valid gzip"

# The dependencies come from dpkg-shlibdeps; without them apt would install
# the package on a machine without Qt and the programs would not start.
# (Debian 13 renamed the Qt libraries' packages with a "t64" suffix.)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6; do
    echo "$depends" | grep -Eq "(^|, )$lib(t64)?( |,|\$)" || fail "Depends lacks $lib: $depends"
done

help=$("$root/usr/bin/tarvolin-script" --help) || fail "tarvolin-script --help exited $?"
case $help in
*"Usage: "*"tarvolin-script"*"--sort"*) ;;
*) fail "tarvolin-script --help printed no usage: $help" ;;
esac

echo "PASS: $(basename "$deb"), Depends: $depends"
