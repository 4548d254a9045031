#!/usr/bin/env bash
# Configures and builds Keyloft into build/ (or $KEYLOFT_BUILD_DIR).
# Usage: build.sh [CMAKE_OPTION...]   (e.g. -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF)
# Options given are passed to CMake even when the build folder exists already: they
# are kept in its cache, and apply to later builds until changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
elif [[ $# -gt 0 ]]; then
    # No build type here: one chosen before stays unless an option changes it.
    cmake -S "$root" -B "$build" "$@" >/dev/null
fi
cmake --build "$build" -- --quiet
