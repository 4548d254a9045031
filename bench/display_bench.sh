#!/usr/bin/env bash
# Runs displayskew_bench on a private X server (Xvfb) and sound server: how far the
# screen is from the sound for each character, and how soon a control change is heard.
# Usage: bench/display_bench.sh   (after ./scripts/build.sh; needs xvfb-run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
exec xvfb-run -a -s "-screen 0 1024x768x24" \
    "$root/scripts/with-pulse.sh" "$build/bench/displayskew_bench" "$@"
