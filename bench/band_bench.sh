#!/usr/bin/env bash
# The processor time of sending with the band's conditions on, beside cw's: sends
# "PARIS CQ TEST 73" over and over (about a minute of sound) at 20 wpm and 750 Hz
# through Keyloft's sound path, plain and through noise at 0 dB, fading of 10 dB
# every 8 s and a second station 300 Hz above (all three rendered in the sound
# server's requests), and through libcw's `cw`, into a null sink of a private
# PulseAudio server. Prints each sender's user + system time over the time it ran.
# Usage: bench/band_bench.sh [repeats]   (default 6; after ./scripts/build.sh)
# Build folder: build/ or $KEYLOFT_BUILD_DIR. Needs cw (scripts/install-deps.sh test).
set -euo pipefail
# shellcheck source=bench/peer_common.sh
source "$(dirname "$0")/peer_common.sh" band "$0" "$@"

need_programs "$probe"
need_tools cw

# measure NAME COMMAND...: leaves "user system real" seconds of the command in
# $work/NAME.cpu, its standard input from $work/NAME.in if present.
measure() {
    local name=$1
    shift
    local input=/dev/null
    [[ -f $work/$name.in ]] && input=$work/$name.in
    local TIMEFORMAT='%U %S %R'
    { time "$@" <"$input" >"$work/$name.out" 2>"$work/$name.err"; } 2>"$work/$name.cpu" || {
        echo "band_bench: $name failed:" >&2
        cat "$work/$name.out" "$work/$name.err" >&2
        exit 1
    }
}

measure plain "$probe" "$text" "$speed" "$pitch"
measure band "$probe" "$text" "$speed" "$pitch" --band
printf '%s\n' "$text" >"$work/cw.in"
measure cw cw --system=pulseaudio --wpm="$wpm" --tone="$pitch" --noecho

echo "keyloft cpu, plain: $(cpu_percent plain 2) % of one core"
echo "keyloft cpu, noise + fading + second station: $(cpu_percent band 2) % of one core"
echo "cw cpu: $(cpu_percent cw 2) % of one core"
awk -v k="$(cpu_percent band 2)" -v c="$(cpu_percent cw 2)" \
    'BEGIN { printf "keyloft with the band / cw: %.2f\n", (c > 0 ? k / c : 0) }'
