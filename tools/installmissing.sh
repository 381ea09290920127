# Sourced by the project's scripts (from the repository's root) for what
# they install from Debian's archive. Runs as root, or through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get without questions, waiting for another apt to finish rather than
# failing at its lock.
apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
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
