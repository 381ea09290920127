#!/bin/sh
# Builds the 64-bit Windows programs on Debian 12, as root (or with sudo):
#   tools/windows/build.sh
# 1. installs the Debian packages it needs (MinGW-w64, NSIS, the host Qt);
# 2. cross-builds a static Qt from Debian's own qtbase source, once: the
#    result is kept in $TARVOLIN_QT_CACHE (default /var/cache/tarvolin),
#    in a folder named after the source version and a hash of the options,
#    and reused whenever both match;
# 3. builds tarvolin.exe, tarvolin-script.exe and the tests into
#    build-windows/ (or $1) and packs the installer and the zip there.
# Each program is one static executable: no DLL goes with it.
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
build_dir=${1:-build-windows}
jobs=${TARVOLIN_JOBS:-$(nproc)}
[ "$jobs" -gt 2 ] && jobs=2

. tools/installmissing.sh

QT_CACHE=${TARVOLIN_QT_CACHE:-/var/cache/tarvolin}
TOOLCHAIN=$root/cmake/mingw-w64-x86_64.cmake

# The host Qt must be the same Qt version as the one cross-built: its moc,
# rcc and uic generate code for the Windows Qt.
PACKAGES="cmake ninja-build perl python3 dpkg-dev xz-utils g++-mingw-w64-x86-64-posix
qt6-base-dev qt6-base-dev-tools qt6-translations-l10n nsis imagemagick librsvg2-bin icoutils
fonts-dejavu-core"

# Source entries for the archives the machine already installs from, so that
# `apt-get source` finds the qtbase that matches the installed host Qt.
ensure_deb_src() {
    list=/etc/apt/sources.list.d/tarvolin-deb-src.sources
    [ -f "$list" ] && return 0
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    as_root sh -c "cat > '$list'" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt_get update
}

# Everything that decides what the cached Qt is: changing any of it builds a
# new one beside the old.
QT_CONFIGURE_OPTIONS="-xplatform win32-g++ -qt-host-path /usr
-static -static-runtime -release -nomake examples -nomake tests
-qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
-no-opengl -no-dbus -no-icu -no-openssl -no-feature-vulkan
-no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
-no-feature-printsupport -no-feature-tabletevent
-no-feature-direct2d -no-feature-directwrite3"

qt_source_version() {
    dpkg-query -W -f='${source:Version}' qt6-base-dev
}

qt_prefix() {
    key=$(printf '%s\n%s\n' "$QT_CONFIGURE_OPTIONS" "$(cat "$TOOLCHAIN")" | sha256sum | cut -c1-12)
    echo "$QT_CACHE/qtbase-$(qt_source_version)-mingw64-static-$key"
}

# The source and build tree stay beside the cache until Qt is installed, so
# that a build cut short (a CI time limit, a lost session) resumes where it
# stopped instead of starting over.
build_qt() {
    prefix=$1
    work=$prefix.build
    if [ -f "$prefix/.complete" ]; then
        as_root rm -rf "$work"
        return 0
    fi
    echo "tools/windows/build.sh: building Qt for Windows into $prefix (once; about 15 minutes on 2 quiet cores)"
    started=$(date +%s)
    if [ ! -f "$work/build/build.ninja" ]; then
        ensure_deb_src
        as_root rm -rf "$work"
        as_root mkdir -p "$work/build"
        (cd "$work" && as_root apt-get source --only-source "qt6-base=$(qt_source_version)")
        # The toolchain travels with the tree: the clone that started the
        # build may be gone when another one resumes it.
        as_root cp "$TOOLCHAIN" "$work/toolchain.cmake"
        src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
        [ -n "$src" ] || { echo "tools/windows/build.sh: apt-get source unpacked no qt6-base folder" >&2; exit 1; }
        (cd "$work/build" && as_root "$src/configure" -prefix "$prefix" $QT_CONFIGURE_OPTIONS -- \
            -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
    fi
    as_root cmake --build "$work/build" --parallel "$jobs"
    # A half-installed Qt has no stamp and is installed afresh.
    as_root rm -rf "$prefix"
    as_root cmake --install "$work/build"
    as_root touch "$prefix/.complete"
    as_root rm -rf "$work"
    echo "tools/windows/build.sh: Qt built in $(( $(date +%s) - started )) s, $(du -sh "$prefix" | cut -f1) in $prefix"
}

install_missing $PACKAGES
prefix=$(qt_prefix)
build_qt "$prefix"

"$prefix/bin/qt-cmake" -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DTARVOLIN_QT_SOURCE="qt6-base $(qt_source_version)"
cmake --build "$build_dir" --parallel "$jobs"
(cd "$build_dir" && cpack -G "NSIS;ZIP")
