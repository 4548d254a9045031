#!/usr/bin/env bash
# Runs a command against a private PulseAudio server whose only sink is the null
# sink "keyloft" (48 kHz mono), and stops that server however the command ends.
# Usage: with-pulse.sh [--fresh] COMMAND [ARGS...]
#        with-pulse.sh --restart-server SECONDS   (from inside such a command)
# Under a wrapper that gave a server already (this or the other one), the command runs
# against that server, unless --fresh asks for a private one all the same.
# The command sees PULSE_SERVER, XDG_RUNTIME_DIR, KEYLOFT_PULSE_PID_FILE,
# KEYLOFT_SOUND_SERVER=pulseaudio and KEYLOFT_SERVER_RESTART, a command line that kills
# the server (SIGKILL) and starts it again as before SECONDS later (fault tests). It
# may record the sink with: parec -d keyloft.monitor --latency-msec=10 ...
# No other server on the machine is touched: everything lives in a fresh runtime folder.
set -euo pipefail
source "$(dirname "$0")/lib/servers.sh"
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# Starts the server in $runtime with the null sink as its default, and a stream that
# keeps that sink in real time; returns once the sink has caught up.
start_pulse() {
    pulseaudio --daemonize=yes --exit-idle-time=-1 --system=no --use-pid-file=yes -n \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native" \
        --load="module-null-sink sink_name=keyloft rate=48000 channels=1" \
        --load=module-always-sink \
        --log-target=file:"$runtime/server.log" </dev/null >/dev/null 2>&1 || {
        echo "with-pulse: the PulseAudio server did not start:" >&2
        cat "$runtime/server.log" >&2 2>/dev/null || true
        exit 1
    }
    pactl set-default-sink keyloft
    # The null sink renders up to 2 s ahead while nothing plays: a stream opened then
    # stalls, and a recording of its monitor starts late. A stream of zeros keeps it
    # running in real time (it ends with the server); wait until the sink has caught up.
    pacat -d keyloft --raw --rate=48000 --channels=1 --format=s16le --latency-msec=20 \
        </dev/zero >/dev/null 2>"$runtime/keepalive.log" &
    keepalive_pid=$!
    sink_latency_us() {
        pactl list sinks | sed -n 's/^[[:space:]]*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1
    }
    # Tests that measure the sound would fail later, and for no reason they could name:
    # a sink that does not get there is an error of its own.
    latency=""
    caught_up=false
    deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)) && running "$keepalive_pid"; do
        if [[ -n $(pactl list short sink-inputs) ]]; then
            latency=$(sink_latency_us)
            if [[ -n $latency && $latency -lt 50000 ]]; then
                caught_up=true
                break
            fi
        fi
        sleep 0.05
    done
    if ! $caught_up; then
        if running "$keepalive_pid"; then
            echo "with-pulse: the null sink has not caught up with real time after 10 s" \
                "(latency: ${latency:-unknown} us, wanted below 50000 us):" >&2
        else
            echo "with-pulse: the stream that keeps the null sink in real time stopped:" >&2
            cat "$runtime/keepalive.log" >&2 2>/dev/null || true
        fi
        tail -n 20 "$runtime/server.log" >&2 2>/dev/null || true
        exit 1
    fi
}

if [[ ${1:-} == --restart-server ]]; then
    if [[ $# -ne 2 || ${KEYLOFT_SOUND_SERVER:-} != pulseaudio || -z ${XDG_RUNTIME_DIR:-} ]]; then
        echo "usage: with-pulse.sh --restart-server SECONDS   (under with-pulse.sh)" >&2
        exit 2
    fi
    runtime=$XDG_RUNTIME_DIR
    kill -KILL "$(<"$KEYLOFT_PULSE_PID_FILE")" 2>/dev/null || true
    sleep "$2"
    # Its socket and pid file are left behind: the new server takes them over.
    start_pulse
    exit 0
fi

fresh=false
if [[ ${1:-} == --fresh ]]; then
    fresh=true
    shift
fi
if [[ $# -eq 0 ]]; then
    echo "usage: $(basename "$0") [--fresh] COMMAND [ARGS...]" >&2
    exit 2
fi
run_on_given_server "$fresh" "$@"

runtime=$(mktemp -d -t keyloft-pulse.XXXXXX)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
export PULSE_SERVER=unix:$runtime/pulse/native
export KEYLOFT_PULSE_PID_FILE=$runtime/pulse/pid
export KEYLOFT_SOUND_SERVER=pulseaudio
export KEYLOFT_SERVER_RESTART="$script --restart-server"
# Keep the server's cookie and state out of the user's home.
export PULSE_STATE_PATH=$runtime/state
unset PULSE_SINK PULSE_SOURCE

stop_servers() {
    if [[ -f $KEYLOFT_PULSE_PID_FILE ]]; then
        stop_processes "$(<"$KEYLOFT_PULSE_PID_FILE")"
    fi
    rm -rf "$runtime"
}
stop_servers_on_exit

start_pulse

report_server "$KEYLOFT_SOUND_SERVER, private"
status=0
"$@" || status=$?
exit "$status"
