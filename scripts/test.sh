#!/usr/bin/env bash
# Installs what is missing, builds Keyloft with its tests, and runs the whole test
# suite through CTest against a private PulseAudio server; then the tests of the sound
# path (label pulse) once more against a private PipeWire server, listing the server
# each of them reached. Ends with the time it took.
# Format, lint, the sanitizer build and fuzzing are in scripts/check.sh.
# Usage: test.sh
# Build folder: build/ (or $KEYLOFT_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
if [[ $# -gt 0 ]]; then
    echo "usage: $(basename "$0")   (format, lint, sanitizers, fuzzing: scripts/check.sh)" >&2
    exit 2
fi

started=$SECONDS
packages_seconds=0
report_time() {
    local status=$? total=$((SECONDS - started))
    local outcome=passed
    ((status == 0)) || outcome=FAILED
    printf 'test.sh: %s in %d min %02d s (installing packages: %d s)\n' \
        "$outcome" $((total / 60)) $((total % 60)) "$packages_seconds"
}
trap report_time EXIT

"$root/scripts/install-deps.sh" test
packages_seconds=$((SECONDS - started))
# On: a build folder that run.sh made has the tests switched off.
"$root/scripts/build.sh" -DBUILD_TESTING=ON

# Prints, from CTest's log of the last run, which sound server each test reached
# (the line "sound server: ..." that the tests of the sound path print).
servers_reached() {
    awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 }
         match($0, /sound server: .*/) { print "  " test ": " substr($0, RSTART + 14) }' \
        "$build/Testing/Temporary/LastTest.log" | sort -u
}

echo "== test suite"
# Through a private sound server, so that the sound path is tested for real.
(cd "$build" && "$root/scripts/with-pulse.sh" ctest --output-on-failure -j"$(nproc)")
servers_reached
echo "== sound tests through PipeWire"
# The desktop of Debian 12 plays through PipeWire's Pulse service: the tests of the
# sound path run through that server too. They use the server they are given.
(cd "$build" && "$root/scripts/with-pipewire.sh" ctest --output-on-failure -L pulse)
servers_reached
