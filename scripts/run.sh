#!/usr/bin/env bash
# Installs what is missing, builds, and starts Keyloft on the user's desktop.
# Builds the program alone: a new build folder is set up without the tests and the
# benchmarks, and in one that has them only the program is brought up to date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" build
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_TESTING=OFF -DKEYLOFT_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target keyloft -- --quiet
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "keyloft: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session." >&2
    exit 1
fi
exec "$build/src/app/keyloft"
