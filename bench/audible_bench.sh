#!/usr/bin/env bash
# Runs audible_bench on a private PulseAudio, then on a private PipeWire at the quantum
# it is given by default (2048) and at 8192, as a desktop that saves power may run it.
# Usage: bench/audible_bench.sh [tones]   (after building with -DKEYLOFT_BUILD_BENCHMARKS=ON)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
bench=$build/bench/audible_bench
[[ -x $bench ]] || { echo "audible_bench.sh: build the benchmarks first ($bench)" >&2; exit 1; }

echo "PulseAudio:"
"$root/scripts/with-pulse.sh" --fresh "$bench" "$@" 2>&1 | grep -v '^sound server'
for quantum in 2048 8192; do
    echo "PipeWire, quantum $quantum:"
    KEYLOFT_PIPEWIRE_QUANTUM=$quantum "$root/scripts/with-pipewire.sh" --fresh "$bench" "$@" 2>&1 |
        grep -v '^sound server'
done
