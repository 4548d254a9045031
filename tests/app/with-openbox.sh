#!/usr/bin/env bash
# Runs a command on a private Xvfb display (1024 x 768) whose windows openbox manages,
# so that they get a real window manager's frame, and stops both however the command
# ends. The command sees DISPLAY, QT_QPA_PLATFORM=xcb and no session bus.
# Usage: with-openbox.sh COMMAND [ARGS...]
set -euo pipefail

if [[ $# -eq 0 ]]; then
    echo "usage: $(basename "$0") COMMAND [ARGS...]" >&2
    exit 2
fi

runtime=$(mktemp -d -t keyloft-openbox.XXXXXX)
pids=()

stop_all() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$runtime"
}

# A watcher stops the display even when this script is killed with SIGKILL (e.g. by a
# test runner's timeout), where no trap runs.
script_pid=$$
(
    trap '' INT TERM
    while kill -0 "$script_pid" 2>/dev/null; do
        sleep 1
    done
    for pid in $(cat "$runtime/pids" 2>/dev/null); do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$runtime"
) </dev/null >/dev/null 2>&1 &
watcher_pid=$!
trap 'kill "$watcher_pid" 2>/dev/null || true; stop_all' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb picks a free display number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$runtime/display" \
    </dev/null >"$runtime/xvfb.log" 2>&1 &
pids+=($!)
echo "${pids[*]}" >"$runtime/pids"
for _ in $(seq 600); do
    [[ -s $runtime/display ]] && break
    sleep 0.05
done
if [[ ! -s $runtime/display ]]; then
    echo "with-openbox: Xvfb did not start:" >&2
    cat "$runtime/xvfb.log" >&2
    exit 1
fi
export DISPLAY=:$(head -n 1 "$runtime/display")

# Openbox's own defaults, not those of whoever runs the tests.
XDG_CONFIG_HOME=$runtime HOME=$runtime openbox --sm-disable \
    </dev/null >"$runtime/openbox.log" 2>&1 &
pids+=($!)
echo "${pids[*]}" >"$runtime/pids"
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "with-openbox: openbox did not start:" >&2
    cat "$runtime/openbox.log" >&2
    exit 1
fi

export QT_QPA_PLATFORM=xcb
# No session bus belongs to this display: an address that leads nowhere keeps the
# program off the user's bus, and keeps libdbus from launching one through the X
# server (which leaks a buffer that the sanitized suite would report).
export DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/no-session-bus
status=0
"$@" || status=$?
exit "$status"
