#!/usr/bin/env bash
# The checks for contributors, beyond the test suite (scripts/test.sh): installs what
# they need, checks the layout of the sources (check-format.sh), builds everything
# with the benchmarks, lints the sources (lint.sh), runs the whole suite built with
# the address, leak and undefined-behaviour sanitizers (test-sanitized.sh), and each
# fuzz target for a bounded time (fuzz.sh). Ends with the time it took.
# Usage: check.sh [--quick]   (--quick: format, and the lint of src/ only, not of
# tests/ and bench/; no sanitizers, no fuzzing)
# Fuzzing lasts 60 s per target under CI (CI=true), 10 s otherwise, or
# $KEYLOFT_FUZZ_SECONDS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=false
case "${1:-}" in
--quick) quick=true ;;
"") ;;
*)
    echo "usage: $(basename "$0") [--quick]" >&2
    exit 2
    ;;
esac

started=$SECONDS
# Each stage's time, printed with the total at the end: where a CI run spends it.
stages=()
stage() {
    local name=$1 from=$SECONDS
    shift
    echo "== $name"
    "$@"
    stages+=("$(printf '%-40s %5d s' "$name" $((SECONDS - from)))")
}
report_time() {
    local status=$? total=$((SECONDS - started)) line
    local outcome=passed
    ((status == 0)) || outcome=FAILED
    for line in "${stages[@]}"; do
        echo "check.sh: $line"
    done
    printf 'check.sh: %s in %d min %02d s\n' "$outcome" $((total / 60)) $((total % 60))
}
trap report_time EXIT

"$root/scripts/install-deps.sh" check
stage format "$root/scripts/check-format.sh"
# The linter reads every source it checks from the build's compile commands.
stage "build with the benchmarks" "$root/scripts/build.sh" -DBUILD_TESTING=ON \
    -DKEYLOFT_BUILD_BENCHMARKS=ON
# First that the lint covers what it should (a test of the suite too).
stage "lint setup" "$root/tests/structure/lint_test.sh" "$root/scripts/lint.sh"
if $quick; then
    stage lint "$root/scripts/lint.sh"
    exit 0
fi
stage lint "$root/scripts/lint.sh" --all

stage "test suite with sanitizers" "$root/scripts/test-sanitized.sh"

stage "keying core with the thread sanitizer" "$root/scripts/test-threads.sh"

seconds=${KEYLOFT_FUZZ_SECONDS:-10}
[[ ${CI:-} == true && -z ${KEYLOFT_FUZZ_SECONDS:-} ]] && seconds=60
stage "fuzzing, $seconds s per target" "$root/scripts/fuzz.sh" "$seconds"
