#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, and runs the whole suite through a private PulseAudio
# server. Any sanitizer report fails the run, also one from a child process whose
# exit status no test looks at (soundpath_probe, say): reports are written to log
# files, which are shown and counted once the suite has run.
# Build folder: build-asan/ (or $KEYLOFT_ASAN_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_ASAN_BUILD_DIR:-$root/build-asan}

if ! grep -qx 'KEYLOFT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKEYLOFT_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -- --quiet

logs=$build/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"
# halt_on_error: the first fault ends the process, so a test cannot pass over it.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"

# Each test runs once: a test that fails here, if only now and then, is a fault to
# find, not to retry away. The sanitized build runs some times slower; the tests that
# measure the sound to the sample still keep their margins, since they run alone
# (RUN_SERIAL), with the processors to themselves and the sound server.
status=0
(cd "$build" &&
    "$root/scripts/with-pulse.sh" ctest --output-on-failure -j"$(nproc)") ||
    status=$?

reports=("$logs"/*)
if [[ -e ${reports[0]} ]]; then
    echo "== sanitizer reports (${#reports[@]}):" >&2
    for report in "${reports[@]}"; do
        echo "-- ${report##*/}" >&2
        cat "$report" >&2
    done
    status=1
fi
exit "$status"
