#!/usr/bin/env bash
# The real program, as a desktop starts it, on a private display: politely killed
# (SIGTERM, SIGHUP, SIGINT) while idle and during a Letters run, it writes its
# settings and ends with exit code 0 once the run has returned; started with a frozen
# sound server, its window does not wait for it; started without a sound server, it
# says so in a window of its own and goes on sending.
# Usage: program_test.sh KEYLOFT_EXECUTABLE   (under with-openbox.sh and with-pulse.sh)
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A copy of its own, so that the settings file lies beside it in the scratch folder.
install -m 755 "$program" "$work/keyloft"
settings=$work/keyloft.ini

# Windows are looked for with --all: xdotool search matches any one of its conditions
# (the pid alone, say) unless told otherwise.
start() {
    rm -f "$settings"
    HOME=$work "$work/keyloft" 2>"$work/stderr" &
    pid=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Keyloft$' 2>/dev/null | head -n 1 || true)
        [[ -n $window ]] && break
        sleep 0.1
    done
    [[ -n $window ]] || fail "no window appeared"
}

# Letters is the first send button, at the top of the column on the right.
press_letters() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH - 54)) 51 click 1
}

# The program ends by itself within 10 s, with exit code 0 and its settings written.
expect_clean_end() {
    local what=$1 status=0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$what: still running 10 s after the signal"
        kill -9 "$pid"
    fi
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || fail "$what: exit status $status"
    [[ -f $settings ]] && grep -q $'^Freq=750\r$' "$settings" ||
        fail "$what: the settings were not written"
}

for signal in TERM HUP INT; do
    start
    sleep 0.5
    kill -s "$signal" "$pid"
    expect_clean_end "SIG$signal while idle"

    start
    press_letters
    sleep 1.5
    kill -s "$signal" "$pid"
    expect_clean_end "SIG$signal during a Letters run"
done

# A frozen sound server (stopped): the window does not wait for it. It appears while
# the server is stopped; once the server goes on, the program's stream reaches it
# within the time the connection is given, and no notice of missing sound is shown.
server_pid=$(<"$KEYLOFT_PULSE_PID_FILE")
kill -STOP "$server_pid"
start
kill -CONT "$server_pid"
stream=
for _ in $(seq 100); do
    stream=$(pactl list sink-inputs 2>/dev/null | grep -c 'application.name = "Keyloft"' || true)
    [[ $stream -gt 0 ]] && break
    sleep 0.1
done
[[ $stream -gt 0 ]] || fail "with a frozen server: the sound did not reach the server once it went on"
[[ -z $(xdotool search --all --onlyvisible --pid "$pid" --name '^No sound$' 2>/dev/null || true) ]] ||
    fail "with a frozen server: a notice of missing sound was shown: $(<"$work/stderr")"
press_letters
sleep 0.5
kill -s TERM "$pid"
expect_clean_end "with a frozen server"

# No sound server: a notice says so, and sending goes on without waiting for it.
PULSE_SERVER=unix:$work/no-such-server
export PULSE_SERVER
start
notice=
for _ in $(seq 50); do
    notice=$(xdotool search --all --onlyvisible --pid "$pid" --name '^No sound$' 2>/dev/null | head -n 1 || true)
    [[ -n $notice ]] && break
    sleep 0.1
done
[[ -n $notice ]] || fail "no notice of the missing sound"
press_letters
sleep 1
kill -s TERM "$pid"
expect_clean_end "without sound"

if [[ $failures -gt 0 ]]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "program test passed"
