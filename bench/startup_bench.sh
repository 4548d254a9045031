#!/usr/bin/env bash
# Start-up benchmark of the real program: the time from launching `keyloft` until its
# main window is shown (the X server maps it), and its resident memory at that moment,
# as medians over several runs. Measured from outside the program: xev listens on the
# root window for the MapNotify of a top-level window, /proc/PID/status gives VmRSS.
# Runs on a private X server (Xvfb, which keeps its state between clients) and a
# private PulseAudio server, each launch with an empty home folder, so that no
# settings of the user are read or written.
# With --frozen-server the sound server is stopped (SIGSTOP) from before each launch
# until the window is shown: the window must not wait for it.
# Usage: bench/startup_bench.sh [--frozen-server] [runs]   (default 7; after ./scripts/build.sh)
# The program: build/src/app/keyloft, $KEYLOFT_BUILD_DIR/src/app/keyloft, or $KEYLOFT_EXE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
exe=${KEYLOFT_EXE:-$build/src/app/keyloft}
frozen=false
runs=7
for arg in "$@"; do
    case $arg in
    --frozen-server) frozen=true ;;
    *) runs=$arg ;;
    esac
done

if [[ -z ${KEYLOFT_PULSE_PID_FILE:-} ]]; then
    exec "$root/scripts/with-pulse.sh" "$0" "$@"
fi
if [[ -z ${KEYLOFT_BENCH_XVFB:-} ]]; then
    export KEYLOFT_BENCH_XVFB=1
    # -noreset: by default the server resets whenever its last client leaves, and a
    # client that connects meanwhile waits some 60 ms.
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

if [[ ! -x $exe ]]; then
    echo "startup_bench: $exe is missing; build first (./scripts/build.sh)" >&2
    exit 1
fi
for tool in xev xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "startup_bench: $tool is missing (scripts/install-deps.sh test)" >&2
        exit 1
    fi
done
unset QT_QPA_PLATFORM # the real xcb platform, as on a desktop

work=$(mktemp -d -t keyloft-startup.XXXXXX)
pid=
cleanup() {
    if [[ -n $pid ]]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    [[ -n ${XEV_PID:-} ]] && kill "$XEV_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Microseconds since the epoch, without starting a process.
now_us() {
    local t=$EPOCHREALTIME
    echo $((${t%.*} * 1000000 + 10#${t#*.}))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One listener for all runs: it prints each event as it comes.
coproc XEV { exec xev -root -event substructure; }
# Time for xev to connect and select its events before the first launch.
sleep 0.5

: >"$work/ms"
: >"$work/kib"
for run in $(seq "$runs"); do
    home=$work/home-$run
    mkdir -p "$home"
    server_pid=
    if $frozen; then
        server_pid=$(<"$KEYLOFT_PULSE_PID_FILE")
        kill -STOP "$server_pid"
    fi
    start=$(now_us)
    HOME=$home XDG_CONFIG_HOME=$home/.config "$exe" >"$work/out-$run" 2>&1 &
    pid=$!
    shown=
    window=
    while read -r -t 30 -u "${XEV[0]}" line; do
        if [[ $line == MapNotify* ]]; then
            shown=$(now_us)
            awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" >>"$work/kib"
            read -r -t 5 -u "${XEV[0]}" line # "event 0x..., window 0x..., override NO"
            window=$(sed -n 's/.* window \(0x[0-9a-f]*\),.*/\1/p' <<<"$line")
            break
        fi
    done
    [[ -n $server_pid ]] && kill -CONT "$server_pid"
    if [[ -z $shown ]]; then
        echo "startup_bench: no window shown within 30 s; keyloft said:" >&2
        cat "$work/out-$run" >&2
        exit 1
    fi
    # The window mapped must be the program's own.
    if ! xprop -id "$window" _NET_WM_PID | grep -q "= $pid\$"; then
        echo "startup_bench: window $window mapped, but not by keyloft ($pid)" >&2
        exit 1
    fi
    echo $(((shown - start) / 1000)) >>"$work/ms"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    # Let the events of the closing window pass before the next launch.
    while read -r -t 0.3 -u "${XEV[0]}" _; do :; done
done

what="launch to window shown"
$frozen && what+=", sound server stopped"
echo "$what: $(median <"$work/ms") ms (median of $runs; max $(sort -n "$work/ms" | tail -n 1) ms)"
echo "resident memory: $(median <"$work/kib" | awk '{ printf "%.1f", $1 / 1024 }') MiB (median of $runs)"
