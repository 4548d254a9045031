#!/usr/bin/env bash
# Runs a command against a private PulseAudio server whose only sink is the null
# sink "keyloft" (48 kHz mono), and stops that server however the command ends.
# Usage: with-pulse.sh COMMAND [ARGS...]
# The command sees PULSE_SERVER, XDG_RUNTIME_DIR, KEYLOFT_PULSE_PID_FILE and
# KEYLOFT_SOUND_SERVER=pulseaudio; it may
# record the sink with: parec -d keyloft.monitor --latency-msec=10 ...
# No other server on the machine is touched: everything lives in a fresh runtime folder.
set -euo pipefail
source "$(dirname "$0")/lib/servers.sh"

if [[ $# -eq 0 ]]; then
    echo "usage: $(basename "$0") COMMAND [ARGS...]" >&2
    exit 2
fi

runtime=$(mktemp -d -t keyloft-pulse.XXXXXX)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
export PULSE_SERVER=unix:$runtime/pulse/native
export KEYLOFT_PULSE_PID_FILE=$runtime/pulse/pid
export KEYLOFT_SOUND_SERVER=pulseaudio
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
    </dev/zero >/dev/null 2>&1 &
sink_latency_us() {
    pactl list sinks | sed -n 's/^[[:space:]]*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1
}
for _ in $(seq 100); do
    if [[ -n $(pactl list short sink-inputs) ]]; then
        latency=$(sink_latency_us)
        [[ -n $latency && $latency -lt 50000 ]] && break
    fi
    sleep 0.05
done

status=0
"$@" || status=$?
exit "$status"
