#!/usr/bin/env bash
# Sends the same text, "PARIS CQ TEST 73" over and over (about a minute of sound), at
# 20 wpm and 750 Hz through Keyloft's sound path and through libcw's `cw` into the
# same null sink of a private PulseAudio server, records the sink's monitor, and
# measures every tone and every gap at half amplitude against the ideal timing:
# Keyloft's sender's own time line for Keyloft (its letter and word gaps are longer
# than the standard ones), the standard timing for cw. Also measures the processor
# time of each sending process (user + system over the time it ran).
# Usage: bench/peer_bench.sh [repeats]   (default 6; after ./scripts/build.sh)
# Build folder: build/ or $KEYLOFT_BUILD_DIR. Needs parec and cw (scripts/install-deps.sh test).
set -euo pipefail
# shellcheck source=bench/peer_common.sh
source "$(dirname "$0")/peer_common.sh" peer "$0" "$@"

timing=$build/bench/peer_timing
need_programs "$probe" "$timing"
need_tools parec cw

# record NAME COMMAND...: runs the command while recording the sink into
# $work/NAME.wav, with the command's standard input from $work/NAME.in if present;
# leaves "user system real" seconds of the command in $work/NAME.cpu.
record() {
    local name=$1
    shift
    local wav=$work/$name.wav input=/dev/null
    [[ -f $work/$name.in ]] && input=$work/$name.in
    parec -d keyloft.monitor --latency-msec=10 --rate=48000 --channels=1 --format=s16le \
        --file-format=wav "$wav" &
    local parec_pid=$!
    # Start sending once samples reach the file, so that the first tone is recorded.
    for _ in $(seq 500); do
        [[ -f $wav && $(stat -c %s "$wav") -gt 9644 ]] && break
        sleep 0.01
    done
    local TIMEFORMAT='%U %S %R'
    { time "$@" <"$input" >"$work/$name.out" 2>"$work/$name.err"; } 2>"$work/$name.cpu" || {
        echo "peer_bench: $name failed:" >&2
        cat "$work/$name.out" "$work/$name.err" >&2
        kill -INT "$parec_pid"
        exit 1
    }
    # The sink plays on for a buffer's length after the sender returns.
    sleep 0.5
    kill -INT "$parec_pid"
    wait "$parec_pid" || true
}

record keyloft "$probe" "$text" "$speed" "$pitch"
printf '%s\n' "$text" >"$work/cw.in"
record cw cw --system=pulseaudio --wpm="$wpm" --tone="$pitch" --noecho

# A recording whose tones cannot be matched to the text is reported (on standard
# error), and the run fails once every figure that can be had is printed.
status=0
"$timing" keyloft "$work/keyloft.wav" "$text" sender "$speed" "$pitch" || status=1
"$timing" cw "$work/cw.wav" "$text" standard "$wpm" || status=1
echo "keyloft cpu: $(cpu_percent keyloft) % of one core"
echo "cw cpu: $(cpu_percent cw) % of one core"
exit "$status"
