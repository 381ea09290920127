#!/bin/sh
# Builds the Debian package from a finished build tree, has Debian's own
# checkers (lintian, appstreamcli, desktop-file-validate) judge it, unpacks it
# into a scratch root and checks that what a user installs is complete and
# runs.
# Usage: debianpackage.sh <cpack> <build>/CPackConfig.cmake <source>/LICENSE hardened|plain
# (whether the programs were built with Debian's hardening flags)
set -eu

cpack=$1
config=$2
license=$3
hardening=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A checker that is not there must not pass for one that found nothing.
for tool in lintian appstreamcli desktop-file-validate dpkg-parsechangelog; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (./build.sh installs it)"
done

# The package goes to the scratch folder, so the build tree stays as it was.
if ! "$cpack" -G DEB --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack could not build the package"
fi
set -- "$scratch"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected exactly one .deb, got: $*"
deb=$1

# Errors and warnings fail; the informational and pedantic tags are printed
# so that they are seen, and the package's own overrides apply. No user or
# system lintianrc may hide a tag.
if ! lintian --no-cfg --fail-on error,warning --display-info --pedantic \
        --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1; then
    cat "$scratch/lintian.log" >&2
    fail "lintian reports errors or warnings"
fi
echo "lintian:"
cat "$scratch/lintian.log"
# Informational, but what Debian's own build flags and strip avoid: a
# package built without them shows these. A sanitizer build goes without
# them on purpose ("plain").
if [ "$hardening" = hardened ] && grep -E "hardening-|binary-has-unneeded-section" "$scratch/lintian.log" >&2; then
    fail "the programs lack Debian's hardening or carry sections dh_strip removes (above)"
fi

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
desktop=usr/share/applications/io.github.tarvolin.Tarvolin.desktop
metainfo=usr/share/metainfo/io.github.tarvolin.Tarvolin.metainfo.xml
doc=usr/share/doc/tarvolin
for f in $desktop $metainfo \
         usr/share/icons/hicolor/scalable/apps/tarvolin.svg \
         usr/share/man/man1/tarvolin.1.gz \
         usr/share/man/man1/tarvolin-script.1.gz \
         $doc/copyright $doc/changelog.Debian.gz; do
    [ -s "$root/$f" ] || fail "missing file /$f"
done

# A menu entry that does not validate is silently left out of the menus.
desktop-file-validate "$root/$desktop" || fail "$(basename "$desktop") does not validate"

# validate-tree runs every check of "appstreamcli validate" on the metainfo
# and also finds the menu entry it launches. Warnings and errors fail; the
# screenshot's address is not fetched, so the test needs no network.
if ! appstreamcli validate-tree --no-net --pedantic "$root" >"$scratch/appstream.log" 2>&1; then
    cat "$scratch/appstream.log" >&2
    fail "appstreamcli reports errors or warnings"
fi
echo "appstreamcli:"
cat "$scratch/appstream.log"

# The newest changelog entry is this package, and the newest AppStream
# release this upstream version: a version bump that forgets either would
# describe another release than the one installed.
version=$(dpkg-deb -f "$deb" Version)
gzip -dc "$root/$doc/changelog.Debian.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "newest changelog entry is $changelog_version, the package is $version"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/$metainfo" | head -n 1)
[ "$release" = "${version%-*}" ] ||
    fail "newest AppStream release is '$release', the package holds ${version%-*}"

# The copyright file carries the source's licence word for word: undo the
# field's indentation and its lone-full-stop empty lines and compare.
sed -n '/^License: /,$ { /^License: /d; s/^ \.$//; s/^ //; p; }' "$root/$doc/copyright" \
    >"$scratch/terms"
sed -n '/^Permission is hereby granted/,$p' "$license" | diff -u - "$scratch/terms" >&2 ||
    fail "the copyright file's licence differs from LICENSE"

# The dependencies come from dpkg-shlibdeps; without them apt would install
# the package on a machine without Qt and the programs would not start.
# (Debian 13 renamed the Qt libraries' packages with a "t64" suffix.)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6; do
    echo "$depends" | grep -Eq "(^|, )$lib(t64)?( |,|\$)" || fail "Depends lacks $lib: $depends"
done

# The unpacked programs start (no display needed for --version) and call
# themselves the version the package is.
for program in tarvolin tarvolin-script; do
    said=$("$root/usr/bin/$program" --version) || fail "$program --version exited $?"
    [ "$said" = "$program ${version%-*}" ] ||
        fail "$program --version says '$said', the package is $version"
done

help=$("$root/usr/bin/tarvolin-script" --help) || fail "tarvolin-script --help exited $?"
case $help in
*"Usage: "*"tarvolin-script"*"--sort"*) ;;
*) fail "tarvolin-script --help printed no usage: $help" ;;
esac

echo "PASS: $(basename "$deb"), Depends: $depends"
