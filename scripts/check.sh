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
report_time() {
    local status=$? total=$((SECONDS - started))
    local outcome=passed
    ((status == 0)) || outcome=FAILED
    printf 'check.sh: %s in %d min %02d s\n' "$outcome" $((total / 60)) $((total % 60))
}
trap report_time EXIT

"$root/scripts/install-deps.sh" check
echo "== format"
"$root/scripts/check-format.sh"
# The linter reads every source it checks from the build's compile commands.
"$root/scripts/build.sh" -DBUILD_TESTING=ON -DKEYLOFT_BUILD_BENCHMARKS=ON
echo "== lint"
# First that the lint covers what it should (a test of the suite too, skipped there
# where clang-tidy is missing).
"$root/tests/structure/lint_test.sh" "$root/scripts/lint.sh"
if $quick; then
    "$root/scripts/lint.sh"
    exit 0
fi
"$root/scripts/lint.sh" --all

echo "== test suite with sanitizers"
"$root/scripts/test-sanitized.sh"

echo "== keying core with the thread sanitizer"
"$root/scripts/test-threads.sh"

seconds=${KEYLOFT_FUZZ_SECONDS:-10}
[[ ${CI:-} == true && -z ${KEYLOFT_FUZZ_SECONDS:-} ]] && seconds=60
echo "== fuzzing, $seconds s per target"
"$root/scripts/fuzz.sh" "$seconds"
