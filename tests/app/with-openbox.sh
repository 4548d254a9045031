#!/usr/bin/env bash
# Runs a command on a private Xvfb display (1024 x 768, or KEYLOFT_SCREEN, as 1280x800)
# whose windows openbox manages, so that they get a real window manager's frame, and
# stops both however the command ends. The command sees DISPLAY, QT_QPA_PLATFORM=xcb
# and no session bus.
# Usage: [KEYLOFT_SCREEN=WIDTHxHEIGHT] with-openbox.sh COMMAND [ARGS...]
set -euo pipefail

if [[ $# -eq 0 ]]; then
    echo "usage: $(basename "$0") COMMAND [ARGS...]" >&2
    exit 2
fi

runtime=$(mktemp -d -t keyloft-openbox.XXXXXX)
pids=()
# shellcheck source=../../scripts/lib/servers.sh
source "$(dirname "$0")/../../scripts/lib/servers.sh"

# The display and its manager go when this script does, however it ends; the watcher
# that stop_servers_on_exit leaves behind reads the processes from the file.
stop_servers() {
    # shellcheck disable=SC2046
    stop_processes $(cat "$runtime/pids" 2>/dev/null)
    rm -rf "$runtime"
}
stop_servers_on_exit

# Starts Xvfb, which picks a free display number and writes it to descriptor 3, and
# openbox on it; returns once openbox manages the display, or fails saying why.
start_display() {
    local attempt=$1
    Xvfb -displayfd 3 -screen 0 "${KEYLOFT_SCREEN:-1024x768}x24" -nolisten tcp 3>"$runtime/display" \
        </dev/null >"$runtime/xvfb.log" 2>&1 &
    pids+=($!)
    echo "${pids[*]}" >"$runtime/pids"
    for _ in $(seq 600); do
        [[ -s $runtime/display ]] && break
        sleep 0.05
    done
    if [[ ! -s $runtime/display ]]; then
        echo "with-openbox: Xvfb did not start (attempt $attempt):" >&2
        cat "$runtime/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=:$(head -n 1 "$runtime/display")

    # Openbox's own defaults, not those of whoever runs the tests.
    XDG_CONFIG_HOME=$runtime HOME=$runtime openbox --sm-disable \
        </dev/null >"$runtime/openbox.log" 2>&1 &
    local openbox=$!
    pids+=($openbox)
    echo "${pids[*]}" >"$runtime/pids"
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        # Gone already: it will not manage this display.
        running "$openbox" || break
        sleep 0.05
    done
    echo "with-openbox: openbox did not start (attempt $attempt):" >&2
    cat "$runtime/openbox.log" >&2
    return 1
}

# Now and then openbox cannot open a display that Xvfb has just announced, on a
# machine busy with other tests: a fresh pair is started, up to three times.
started=false
for attempt in 1 2 3; do
    if start_display "$attempt"; then
        started=true
        break
    fi
    # shellcheck disable=SC2046
    stop_processes $(cat "$runtime/pids" 2>/dev/null)
    pids=()
    : >"$runtime/pids"
    rm -f "$runtime/display"
done
$started || exit 1

export QT_QPA_PLATFORM=xcb
# No session bus belongs to this display: an address that leads nowhere keeps the
# program off the user's bus, and keeps libdbus from launching one through the X
# server (which leaks a buffer that the sanitized suite would report).
export DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/no-session-bus
status=0
"$@" || status=$?
exit "$status"
