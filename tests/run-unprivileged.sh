#!/usr/bin/env bash
# Runs cases of a Qt Test executable as a user whom file permissions bind, so that the
# cases about unreadable files and read-only folders test something even when the suite
# runs as root (as CI does): there they run as the user nobody, through setpriv, with a
# copy of the executable and a home and temporary folder of their own. As any other
# user they run as that user.
# Usage: run-unprivileged.sh TEST_EXECUTABLE CASE...   (CASE: function or function:row)
# Fails when a case fails, is skipped, or is not found.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $(basename "$0") TEST_EXECUTABLE CASE..." >&2
    exit 2
fi
test=$1
shift

work=$(mktemp -d -t keyloft-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
log=$work/log
# The user below reaches its home through this folder, and sees nothing else in it.
chmod 711 "$work"
mkdir -p "$work/home/tmp" "$work/home/runtime"
chmod 700 "$work/home/runtime"

user=$(id -un)
run=("$test")
if ((EUID == 0)); then
    user=nobody
    group=$(id -gn "$user")
    # The build folder may be closed to that user: the executable goes along.
    cp "$test" "$work/home/"
    run=(setpriv --reuid="$user" --regid="$group" --clear-groups
        "$work/home/$(basename "$test")")
    chown -R "$user:$group" "$work/home"
fi

echo "== $(basename "$test") $* as $user" >&2
status=0
(cd "$work/home" &&
    HOME=$work/home TMPDIR=$work/home/tmp XDG_RUNTIME_DIR=$work/home/runtime \
        "${run[@]}" "$@") >"$log" 2>&1 || status=$?
cat "$log"

if ((status != 0)); then
    exit "$status"
fi
if ! grep -Eq '^Totals: [0-9]+ passed, 0 failed, 0 skipped' "$log"; then
    echo "== a case was skipped, or none ran, as $user" >&2
    exit 1
fi
