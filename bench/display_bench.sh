#!/usr/bin/env bash
# Runs displayskew_bench on a private X server (Xvfb) and sound server: how far the
# screen is from the sound for each character, and how soon a control change is heard.
# "Heard" is the engine's reckoning: audible_bench.sh checks that against a recording.
# Usage: bench/display_bench.sh [--pipewire QUANTUM] [--first-runs N]
#   --pipewire: through a private PipeWire at that quantum (8192: as a desktop that
#   saves power may run it) rather than PulseAudio; --first-runs: the first run after
#   each of N fresh starts of the sound instead.
#   (after building with -DKEYLOFT_BUILD_BENCHMARKS=ON; needs xvfb-run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
server=("$root/scripts/with-pulse.sh")
if [[ ${1:-} == --pipewire ]]; then
    export KEYLOFT_PIPEWIRE_QUANTUM=${2:?"--pipewire needs a quantum"}
    server=("$root/scripts/with-pipewire.sh")
    shift 2
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" \
    "${server[@]}" "$build/bench/displayskew_bench" "$@"
