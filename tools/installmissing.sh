# Sourced by the project's scripts (from the repository's root) for what
# they install from Debian's archive. Runs as root, or through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# How long apt_get waits for another apt (an unattended upgrade, the
# system's own "apt-get update" after boot) to let go of its locks.
APT_LOCK_WAIT_SECONDS=900

# apt-get without questions, waiting for another apt to finish rather than
# failing at its lock. dpkg's lock is waited for by apt itself; the package
# lists' and the archive cache's locks are not, so a call that fails on one
# of them is tried again every few seconds, with a word on what it waits for.
apt_get() {
    apt_output=$(mktemp)
    apt_waited=0
    while :; do
        apt_status=0
        as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$APT_LOCK_WAIT_SECONDS \
            "$@" >"$apt_output" 2>&1 || apt_status=$?
        if [ "$apt_status" -eq 0 ] || ! grep -q "Could not get lock" "$apt_output" \
            || [ "$apt_waited" -ge "$APT_LOCK_WAIT_SECONDS" ]; then
            cat "$apt_output"
            rm -f "$apt_output"
            return "$apt_status"
        fi
        [ "$apt_waited" -eq 0 ] && echo "Waiting for another apt to finish (up to $APT_LOCK_WAIT_SECONDS s): $(grep -m1 "Could not get lock" "$apt_output")" >&2
        sleep 2
        apt_waited=$((apt_waited + 2))
    done
}

# install_missing PACKAGE...: installs those not installed yet.
install_missing() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    apt_get update
    apt_get install -y --no-install-recommends $missing
}
