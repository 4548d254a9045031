#!/usr/bin/env bash
# Takes docs/practice.md's pictures of the callsign race from the real program, as it
# places its window on a screen of 1280 x 800: the end-to-end test's race, sounded
# through a private sound server and answered by its listener, during the race and at
# its end. Run it from a built tree:
#   docs/take-race-screenshots.sh build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-build}")
out=$root/docs/images
work=$(mktemp -d -t keyloft-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
KEYLOFT_SCREEN=1280x800 KEYLOFT_RACE_PICTURES=$work "$root/tests/app/with-openbox.sh" \
    "$root/scripts/with-pulse.sh" "$root/tests/app/race_program_test.sh" \
    "$build/src/app/keyloft" "$build/tests/app/race_listener"
convert "$work/race.png" -trim +repage "$out/callsign-race.png"
convert "$work/race-ended.png" -trim +repage "$out/callsign-race-ended.png"
