#!/usr/bin/env bash
# Runs a command against a private PipeWire server, reached through its PulseAudio
# front end, whose default sink is the null sink "keyloft" (48 kHz mono), and stops
# that server however the command ends. The twin of with-pulse.sh.
# Usage: with-pipewire.sh [--fresh] COMMAND [ARGS...]
# Under a wrapper that gave a server already (this or the other one), the command runs
# against that server, unless --fresh asks for a private one all the same.
# The command sees PULSE_SERVER, XDG_RUNTIME_DIR, KEYLOFT_PULSE_PID_FILE (the pid of
# the PulseAudio front end, the process a client talks to) and
# KEYLOFT_SOUND_SERVER=pipewire; it may record the sink with:
# parec -d keyloft.monitor --latency-msec=10 ...
# No other server on the machine is touched: everything lives in a fresh runtime
# folder, the servers have a session bus of their own, and no sound card, camera or
# Bluetooth device is opened.
set -euo pipefail
source "$(dirname "$0")/lib/servers.sh"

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

runtime=$(mktemp -d -t keyloft-pipewire.XXXXXX)
chmod 700 "$runtime"
# The servers' own home, configuration, state, bus, logs and pids.
servers=$runtime/servers
export XDG_RUNTIME_DIR=$runtime
export PIPEWIRE_RUNTIME_DIR=$runtime
export PULSE_SERVER=unix:$runtime/pulse/native
export KEYLOFT_PULSE_PID_FILE=$runtime/pulse/pid
export KEYLOFT_SOUND_SERVER=pipewire
# Anything that would point a client or a server somewhere else.
unset PULSE_SINK PULSE_SOURCE PULSE_RUNTIME_PATH PIPEWIRE_REMOTE PIPEWIRE_CORE \
    PIPEWIRE_CONFIG_DIR PIPEWIRE_CONFIG_NAME WIREPLUMBER_CONFIG_DIR WIREPLUMBER_DATA_DIR

# Server pids in start order; stopped in reverse, the bus last.
server_pids=()

stop_servers() {
    local pids=()
    if [[ -f $servers/pids ]]; then
        mapfile -t pids <"$servers/pids"
    fi
    stop_processes "${pids[@]}"
    rm -rf "$runtime"
}
stop_servers_on_exit

wireplumber_config=$servers/config/wireplumber
mkdir -p "$servers"/{home,data,state} \
    "$wireplumber_config"/{main.lua.d,bluetooth.lua.d,wireplumber.conf.d}

# WirePlumber is the policy that links streams to sinks and keeps the default sink;
# it watches no device here, so a developer's sound card stays with their own server.
# Its 0.4 series reads the Lua files, 0.5 the profile.
cat >"$wireplumber_config/main.lua.d/51-keyloft.lua" <<'EOF'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
EOF
echo 'bluez_monitor.enabled = false' >"$wireplumber_config/bluetooth.lua.d/51-keyloft.lua"
cat >"$wireplumber_config/wireplumber.conf.d/51-keyloft.conf" <<'EOF'
wireplumber.profiles = {
  main = {
    hardware.audio = disabled
    hardware.bluetooth = disabled
    hardware.video-capture = disabled
  }
}
EOF

# WirePlumber will not run without a session bus. This one has no service
# directories, so nothing can be started through it behind our back.
cat >"$servers/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$servers/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF

server_failed() {
    echo "with-pipewire: $1" >&2
    local log
    for log in "$servers"/*.log; do
        [[ -s $log ]] || continue
        echo "--- $(basename "$log")" >&2
        tail -n 20 "$log" >&2
    done
    exit 1
}

# Starts a server in the background with the servers' environment, logging to
# NAME.log, and records its pid before anything else can happen.
start_server() {
    local name=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY \
        HOME="$servers/home" XDG_CONFIG_HOME="$servers/config" \
        XDG_STATE_HOME="$servers/state" XDG_DATA_HOME="$servers/data" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$servers/bus" \
        "$@" </dev/null >"$servers/$name.log" 2>&1 &
    server_pids+=($!)
    # No word from the shell on standard error when a test kills the server.
    disown "$!"
    printf '%s\n' "${server_pids[@]}" >"$servers/pids"
}

# Waits up to 10 s for a socket, giving up early if a server has died.
wait_for_socket() {
    local pid
    for _ in $(seq 500); do
        [[ -S $1 ]] && return 0
        for pid in "${server_pids[@]}"; do
            kill -0 "$pid" 2>/dev/null || server_failed "a server stopped while starting:"
        done
        sleep 0.02
    done
    server_failed "no socket $(basename "$1") after 10 s:"
}

start_server bus dbus-daemon --nofork --nopidfile --config-file="$servers/bus.conf"
wait_for_socket "$servers/bus"
start_server pipewire pipewire
wait_for_socket "$runtime/pipewire-0"
start_server wireplumber wireplumber
start_server pipewire-pulse pipewire-pulse
wait_for_socket "$runtime/pulse/native"

pactl load-module module-null-sink sink_name=keyloft rate=48000 channels=1 \
    channel_map=mono >/dev/null || server_failed "the null sink could not be made:"
# The default sink is kept by WirePlumber, which may not have taken its place yet.
default_set=false
for _ in $(seq 200); do
    if pactl set-default-sink keyloft 2>/dev/null &&
        [[ $(pactl get-default-sink 2>/dev/null) == keyloft ]]; then
        default_set=true
        break
    fi
    sleep 0.05
done
$default_set || server_failed "the null sink did not become the default sink:"

# A fixed quantum of 2048 frames (43 ms at 48 kHz) per cycle of the graph. Left to
# itself, this private server, which runs without a desktop's tuning, lets a client
# that asks for a short latency (the recorder asks for 10 ms) shrink every cycle to
# 512 frames, and on a two-core machine the graph then misses cycles: a file played
# with paplay and recorded came out with tones split by dropouts in 4 runs of 4, the
# fault of the server, not of the player. Forced to 1024 frames it still did in 3 of
# 4; forced to 2048, the file came out exact in 6 of 6.
# KEYLOFT_PIPEWIRE_QUANTUM sets another, as a desktop that saves power may (8192).
quantum=${KEYLOFT_PIPEWIRE_QUANTUM:-2048}
pw-metadata -n settings 0 clock.force-quantum "$quantum" >/dev/null ||
    server_failed "the quantum could not be set:"

report_server "$KEYLOFT_SOUND_SERVER, private, quantum $quantum"
status=0
"$@" || status=$?
exit "$status"
