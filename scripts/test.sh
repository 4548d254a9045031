#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources (check-format.sh), builds,
# lints the sources (lint.sh), and runs the whole test suite through CTest; then the
# same suite built with the address, leak and undefined-behaviour sanitizers
# (test-sanitized.sh); then each fuzz target for a bounded time (fuzz.sh).
# Usage: test.sh [--quick]   (--quick: the plain suite only, and the lint of src/ only,
# not of tests/ and bench/)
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

"$root/scripts/install-deps.sh" test
echo "== format"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
echo "== lint"
if $quick; then
    "$root/scripts/lint.sh"
else
    "$root/scripts/lint.sh" --all
fi
echo "== test suite"
# Through a private sound server, so that the sound path is tested for real.
(cd "${KEYLOFT_BUILD_DIR:-$root/build}" &&
    "$root/scripts/with-pulse.sh" ctest --output-on-failure -j"$(nproc)")
echo "== sound tests through PipeWire"
# The desktop of Debian 12 plays through PipeWire's Pulse service: the tests of the
# sound path run through that server too.
(cd "${KEYLOFT_BUILD_DIR:-$root/build}" &&
    "$root/scripts/with-pipewire.sh" ctest --output-on-failure -L pulse)
$quick && exit 0

echo "== test suite with sanitizers"
"$root/scripts/test-sanitized.sh"

seconds=${KEYLOFT_FUZZ_SECONDS:-10}
[[ ${CI:-} == true && -z ${KEYLOFT_FUZZ_SECONDS:-} ]] && seconds=60
echo "== fuzzing, $seconds s per target"
"$root/scripts/fuzz.sh" "$seconds"
