#!/bin/sh
# Set-up for newcomers and CI, on Debian 12 as root (or with sudo):
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run every test
set -eu
cd "$(dirname "$0")"

# Debian packages the build and the tests need.
PACKAGES="cmake ninja-build g++ qt6-base-dev libicu-dev qt6-translations-l10n util-linux xvfb xauth x11-utils openbox python3-xlib dpkg-dev file desktop-file-utils lintian appstream"

install_missing() {
    missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    as_root=""
    [ "$(id -u)" -eq 0 ] || as_root="sudo"
    $as_root apt-get update
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$(nproc)"
}

case "${1:-}" in
run)
    install_missing
    build
    exec ./build/app/tarvolin
    ;;
test)
    install_missing
    build
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
