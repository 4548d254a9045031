#!/usr/bin/env bash
# Walks the course with Orca, from opening it to the verdict, and writes what Orca said
# (its debug log's speech) to docs/orca-walk.txt: Practice > Course opened with its
# keys, a character heard, a lesson of one minute started with Enter, copied, its end
# announced, checked with Enter and its verdict announced. Needs Debian's orca (not
# among the test packages). Run it under tests/app/with-openbox.sh and
# scripts/with-pulse.sh, from a built tree:
#   tests/app/with-openbox.sh scripts/with-pulse.sh docs/take-orca-walk.sh build/src/app/keyloft
# Without a speech synthesizer Orca still logs every sentence it would speak.
# KEYLOFT_ORCA_LOG=FILE keeps Orca's whole debug log there.
set -euo pipefail
if [[ -z ${KEYLOFT_ORCA_SESSION:-} ]]; then
    # A session bus of its own, whose accessibility bus Orca switches screen reading on.
    exec env KEYLOFT_ORCA_SESSION=1 dbus-run-session -- "$0" "$@"
fi
source "$(dirname "$0")/lib/start-keyloft.sh"
program=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)/orca-walk.txt
work=$(mktemp -d -t keyloft-orca.XXXXXX)
orca_pid=
cleanup() {
    for process in ${pid:-} $orca_pid; do
        kill "$process" 2>/dev/null && wait "$process" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/keyloft"
printf '[Course]\nLesson=1\nMinutes=1\nCheckAfterQuietSeconds=30\n' \
    >"$XDG_DATA_HOME/keyloft/practice.ini"

orca --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
orca_pid=$!
# Orca is up once it has said so.
for _ in $(seq 200); do
    grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log" 2>/dev/null && break
    sleep 0.1
done

cd "$work"
start_keyloft "$program"
sleep 3
# The keys pressed, timed as Orca times its log, to be read in with it.
mark() {
    echo "$(date +%H:%M:%S.%N | cut -c1-15) - KEYS: $*" >>"$work/keys.log"
}
mark "Ctrl+R: Practice > Course..."
xdotool key ctrl+r
sleep 3
mark "Shift+Tab: back from the copy box"
xdotool key shift+Tab
sleep 1
mark "Alt+R, K: hear K"
xdotool key alt+r
sleep 1
xdotool key k
# K three times, and the focus back on the row.
sleep 8
mark "Alt+Y: to the copy box; Enter starts the lesson"
xdotool key alt+y
sleep 1
xdotool key Return
sleep 2
mark "typing the copy while the lesson sounds"
for _ in $(seq 8); do
    xdotool type --delay 300 "kmkmk "
    sleep 2
done
# The lesson's minute ends, and its end is announced; the check waits for Enter.
sleep 45
mark "Enter: the copy is finished"
xdotool key Return
sleep 4
mark "Tab: on to the result"
xdotool key Tab
sleep 2
mark "end"

grep -hE "KEYS: |SPEECH OUTPUT: " "$work/orca.log" "$work/keys.log" | sort -s -k1,1 |
    sed -E "s/\{'established': False\}//; s/^[0-9:.]+ - //" >"$out"
[[ -n ${KEYLOFT_ORCA_LOG:-} ]] && cp "$work/orca.log" "$KEYLOFT_ORCA_LOG"
echo "written: $out"
