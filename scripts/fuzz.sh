#!/usr/bin/env bash
# Builds the libFuzzer targets of the shell's file readers with clang (address and
# undefined-behaviour sanitizers) and runs each for a bounded time.
# Usage: fuzz.sh [seconds per target]   (default 60)
# Build folder: build-fuzz/ (or $KEYLOFT_FUZZ_BUILD_DIR). New inputs and crash files go
# there; the seed corpus in fuzz/corpus/ is only read.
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
for target in inifile textfile; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/")
    if [[ -f "$root/fuzz/$target.dict" ]]; then
        options+=(-dict="$root/fuzz/$target.dict")
    fi
    echo "== $target: $seconds s"
    if ! "$build/${target}_fuzz" "${options[@]}" "$corpus" "$root/fuzz/corpus/$target"; then
        echo "== $target: FAILED, see $artifacts" >&2
        status=1
    fi
done
exit $status
