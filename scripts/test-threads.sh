#!/usr/bin/env bash
# Builds the keying core and its tests with ThreadSanitizer and runs them: the sender
# that keys on a thread of its own, the tone stream that an output reads on another,
# and the clocks both sides share; the course's lesson player, which keys on a
# thread of its own while the window's events go on; and the voice, which renders
# ahead on a thread of its own what the keying asks for. Any report fails the run.
# Build folder: build-tsan/ (or $KEYLOFT_TSAN_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_TSAN_BUILD_DIR:-$root/build-tsan}

if ! grep -qx 'KEYLOFT_SANITIZE_THREADS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKEYLOFT_SANITIZE_THREADS=ON >/dev/null
fi
cmake --build "$build" --target keying_tests practice_tests speech_tests -- --quiet

# Qt's own libraries are not instrumented: the test runner's watchdog thread waits on a
# condition that the sanitizer cannot see being synchronised.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt"
cd "$build"
for run in 1 2 3; do
    echo "== keying tests under ThreadSanitizer, run $run of 3"
    ctest --output-on-failure \
        -R '^(threadedkeyer|tonestream|fistclock|morsesender|course|headcopy|speechrenderer)_test$'
done
