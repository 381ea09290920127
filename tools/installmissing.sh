# Sourced by the project's scripts (from the repository's root) for what
# they install from Debian's archive. Runs as root, or through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# How long apt_get waits for another apt (an unattended upgrade, the
# system's own "apt-get update" after boot) to let go of its locks.
APT_LOCK_WAIT_SECONDS=900

# apt-get without questions, its output shown as it comes (a download and
# its unpacking take minutes on a slow line), waiting for another apt to
# finish rather than failing at its lock. dpkg's lock is waited for by apt
# itself; the package lists' and the archive cache's locks are not, so a
# call that fails on one of them is tried again every few seconds, with one
# word on what it waits for. apt speaks English here, as the look for its
# lock refusal reads it.
apt_get() {
    apt_dir=$(mktemp -d)
    : >"$apt_dir/shown"
    apt_waited=0
    while :; do
        rm -f "$apt_dir/status"
        { as_root env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$APT_LOCK_WAIT_SECONDS \
            "$@" 2>&1 || echo $? >"$apt_dir/status"; } | apt_show "$apt_dir"
        apt_status=$(cat "$apt_dir/status" 2>/dev/null || echo 0)
        if [ "$apt_status" -eq 0 ] || ! grep -q "Could not get lock" "$apt_dir/attempt" \
            || [ "$apt_waited" -ge "$APT_LOCK_WAIT_SECONDS" ]; then
            grep -e "Could not get lock" -e "Unable to lock" "$apt_dir/attempt" || :
            rm -rf "$apt_dir"
            return "$apt_status"
        fi
        [ "$apt_waited" -eq 0 ] && echo "Waiting for another apt to finish (up to $APT_LOCK_WAIT_SECONDS s): $(grep -m1 "Could not get lock" "$apt_dir/attempt")" >&2
        sleep 2
        apt_waited=$((apt_waited + 2))
    done
}

# apt_show DIR: shows apt's lines as they come and keeps them in
# DIR/attempt, but holds back its lock refusals (apt_get shows them only
# when the wait ends on one) and the lines an earlier attempt of the same
# call showed already (the package lists and plans a retry repeats), which
# it keeps in DIR/shown.
apt_show() {
    apt_seen=$(cat "$1/shown")
    : >"$1/attempt"
    while IFS= read -r apt_line || [ -n "$apt_line" ]; do
        printf '%s\n' "$apt_line" >>"$1/attempt"
        case $apt_line in *"Could not get lock"* | *"Unable to lock"*) continue ;; esac
        case "
$apt_seen
" in *"
$apt_line
"*) continue ;; esac
        printf '%s\n' "$apt_line"
        printf '%s\n' "$apt_line" >>"$1/shown"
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
