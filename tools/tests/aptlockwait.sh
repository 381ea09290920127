#!/bin/sh
# apt_get shows apt's output as it comes; it waits while another apt holds
# the package lists' lock, says so, and goes on once it is free; other
# failures end it at once with apt's status. A stand-in apt-get on the PATH
# plays apt and the other apt.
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
# Where $fake/await exists, it goes on only once its first line was seen.
echo "${LC_ALL:-}" >"$(dirname "$0")/locale"
echo "Reading package lists..."
if [ -e "$(dirname "$0")/await" ]; then
    i=0
    while [ ! -e "$(dirname "$0")/seen" ]; do
        [ "$i" -lt 100 ] || { echo "nobody saw the first line"; exit 1; }
        sleep 0.1
        i=$((i + 1))
    done
fi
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

# Shown as it comes, not once apt is done: apt waits for its first line.
echo 0 >"$fake/busy"; echo 0 >"$fake/then"; : >"$fake/await"
out=$(apt_get update | while IFS= read -r line; do : >"$fake/seen"; echo "$line"; done)
rm -f "$fake/await" "$fake/seen"
case $out in *"called with:"*) ;; *) fail "apt's output was held back: $out" ;; esac

# Held twice, then free: one message, then apt's own output, without what
# the refused attempts printed again.
echo 2 >"$fake/busy"; echo 0 >"$fake/then"
out=$(apt_get update 2>"$fake/err") || fail "a lock that is let go of must not fail the call"
[ "$(grep -c "Waiting for another apt" "$fake/err")" -eq 1 ] || fail "expected one waiting message, got: $(cat "$fake/err")"
grep -q "/var/lib/apt/lists/lock" "$fake/err" || fail "the message must name the lock"
case $out in *"called with: -o DPkg::Lock::Timeout=900 update"*) ;; *) fail "apt's output: $out" ;; esac
[ "$(printf '%s\n' "$out" | grep -c "Reading package lists")" -eq 1 ] || fail "a retry repeated apt's lines: $out"
! printf '%s\n' "$out" | grep -q "Could not get lock" || fail "a refusal that was waited out was shown: $out"

# The refusal is looked for in English, so apt speaks English whatever the
# user's language.
echo 0 >"$fake/busy"; echo 0 >"$fake/then"
LC_ALL=cs_CZ.UTF-8 apt_get update >/dev/null
[ "$(cat "$fake/locale")" = C ] || fail "apt ran with LC_ALL=$(cat "$fake/locale")"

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
