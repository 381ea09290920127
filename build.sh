#!/bin/sh
# Set-up for newcomers and CI, on Debian 12 as root (or with sudo):
#   ./build.sh run [ARG...]   install what is missing, build, start the program
#                             with ARGs (a start folder, --help, ...)
#   ./build.sh test           install what is missing, add the test user, build, run every test
set -eu
# The program starts where the caller stands, so a relative start folder
# means what the caller meant.
caller=$(pwd)
cd "$(dirname "$0")"

. tools/installmissing.sh

# Debian packages the program needs to build and run, and those only the
# tests need besides (fuse3 for slowfs, the slow folder of the browser's tests).
BUILD_PACKAGES="cmake ninja-build g++ qt6-base-dev libicu-dev qt6-translations-l10n"
TEST_PACKAGES="util-linux xvfb xauth x11-utils openbox python3-xlib dpkg-dev file desktop-file-utils lintian appstream fuse3 libfuse3-dev pkg-config"

# build [TARGET]: the whole tree, or only TARGET and what it needs.
build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$(nproc)" ${1:+--target "$1"}
}

case "${1:-}" in
run)
    install_missing $BUILD_PACKAGES
    # The program alone: the tests, the fuzz target and the bench are for "test".
    build tarvolin
    shift
    program=$(pwd)/build/app/tarvolin
    cd "$caller"
    exec "$program" "$@"
    ;;
test)
    install_missing $BUILD_PACKAGES $TEST_PACKAGES
    # A user of the tests' own, without a home or a login: the tests that run
    # as root run as it what a user without root meets, and give it what must
    # belong to another user (testsupport/testuser.h). Without it they skip.
    # A second one, tarvolin-peer, plants what another user leaves in a
    # folder open to all for tests that run as tarvolin-tester.
    for user in tarvolin-tester tarvolin-peer; do
        getent passwd "$user" >/dev/null \
            || as_root useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    done
    build
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    ;;
*)
    echo "usage: $0 run [ARG...] | test" >&2
    exit 2
    ;;
esac
