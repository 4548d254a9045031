#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cpp: the shell's file readers and the text
# area's round trip) with clang (address and undefined-behaviour sanitizers) and runs
# each for a bounded time, starting from the seed corpus. A crash, a sanitizer report,
# a leak, a hang or a runaway memory use fails the run.
# Usage: fuzz.sh [seconds per target]   (default 60)
# Build folder: build-fuzz/ (or $KEYLOFT_FUZZ_BUILD_DIR). New inputs, crash files and
# each target's log go there; the seed corpus in fuzz/corpus/ is only read.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${KEYLOFT_FUZZ_BUILD_DIR:-$root/build-fuzz}

if [[ ! -f "$build/build.ninja" ]]; then
    CXX=clang++-14 cmake -S "$root/fuzz" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -- --quiet

status=0
for source in "$root"/fuzz/*_fuzz.cpp; do
    target=$(basename "$source" _fuzz.cpp)
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    log="$build/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    # -timeout: an input that takes this long is a hang, and a failure.
    options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
        -artifact_prefix="$artifacts/")
    if [[ -f "$root/fuzz/$target.dict" ]]; then
        options+=(-dict="$root/fuzz/$target.dict")
    fi
    # libFuzzer reports every new input; the log keeps that, the console the outcome.
    if "$build/${target}_fuzz" "${options[@]}" "$corpus" "$root/fuzz/corpus/$target" \
        >"$log" 2>&1; then
        echo "== $target: $seconds s, $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") inputs, no fault"
    else
        echo "== $target: FAILED; the input is in $artifacts, the whole log in $log:" >&2
        # From the report on (sanitizer, leak, timeout, out-of-memory, deadly signal).
        if grep -q 'ERROR:' "$log"; then
            sed -n '/ERROR:/,$p' "$log" | head -n 80 >&2
        else
            tail -n 40 "$log" >&2
        fi
        status=1
    fi
done
exit $status
