#!/bin/sh
# apt_get waits while another apt holds the package lists' lock, says so, and
# goes on once it is free; other failures end it at once with apt's status.
# A stand-in apt-get on the PATH plays the other apt.
set -eu
cd "$(dirname "$0")/../.."
# as_root goes through sudo for others, which would not keep our PATH.
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root"; exit 77; }
. tools/installmissing.sh

fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/apt-get" <<'FAKE'
#!/bin/sh
# Fails on the lock as often as $fake/busy says, then does what $fake/then says.
busy=$(cat "$(dirname "$0")/busy")
if [ "$busy" -gt 0 ]; then
    echo $((busy - 1)) >"$(dirname "$0")/busy"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
echo "called with: $*"
exit "$(cat "$(dirname "$0")/then")"
FAKE
chmod +x "$fake/apt-get"
PATH=$fake:$PATH
fail() { echo "FAIL: $*"; exit 1; }

# Held twice, then free: one message, then apt's own output.
echo 2 >"$fake/busy"; echo 0 >"$fake/then"
out=$(apt_get update 2>"$fake/err") || fail "a lock that is let go of must not fail the call"
[ "$(grep -c "Waiting for another apt" "$fake/err")" -eq 1 ] || fail "expected one waiting message, got: $(cat "$fake/err")"
grep -q "/var/lib/apt/lists/lock" "$fake/err" || fail "the message must name the lock"
case $out in *"called with: -o DPkg::Lock::Timeout=900 update"*) ;; *) fail "apt's output: $out" ;; esac

# Another failure is not waited for, and keeps apt's status.
echo 0 >"$fake/busy"; echo 100 >"$fake/then"
status=0; apt_get install -y x >/dev/null 2>"$fake/err" || status=$?
[ "$status" -eq 100 ] || fail "status $status instead of apt's 100"
! grep -q "Waiting" "$fake/err" || fail "waited on a failure that is no lock"

# Bounded: a lock never let go of fails once the wait is over.
APT_LOCK_WAIT_SECONDS=2
echo 99 >"$fake/busy"; echo 0 >"$fake/then"
status=0; apt_get update >"$fake/out" 2>&1 || status=$?
[ "$status" -eq 100 ] || fail "an endless lock must fail with apt's status, got $status"
grep -q "Could not get lock" "$fake/out" || fail "the last refusal must be shown"
echo "1 passed, 0 failed"
