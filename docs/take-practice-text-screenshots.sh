#!/usr/bin/env bash
# Takes docs/practice.md's pictures of Practice > Practice Text... from the real
# program: the window set to callsigns, and the main window with a QSO text it wrote. Run it under
# tests/app/with-openbox.sh and scripts/with-pulse.sh, from a built tree:
#   tests/app/with-openbox.sh scripts/with-pulse.sh docs/take-practice-text-screenshots.sh \
#       build/src/app/keyloft
set -euo pipefail
source "$(dirname "$0")/lib/start-keyloft.sh"
program=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)/images
work=$(mktemp -d -t keyloft-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/keyloft"
printf '[Course]\nLesson=12\n[PracticeText]\nKind=callsigns\nAmount=30\nSeed=7321\n' \
    >"$XDG_DATA_HOME/keyloft/practice.ini"

cd "$work"
start_keyloft "$program"
sleep 1
xdotool key ctrl+m
sleep 1.5
import -window root "$work/practice-text.png"
# Write callsigns (Enter presses Write), then a QSO text in their place.
xdotool key Return
sleep 1
import -window root "$work/practice-text-callsigns.png"
xdotool key ctrl+m
sleep 1.5
xdotool key alt+k
xdotool key Down Down Down Down Up
xdotool key alt+a ctrl+a
xdotool type 6
xdotool key Return
sleep 1
import -window root "$work/practice-text-qso.png"
# Nothing of this copy is kept: it need not close cleanly.
kill -KILL "$pid"
wait "$pid" || true
convert "$work/practice-text.png" -trim +repage "$out/practice-text.png"
convert "$work/practice-text-qso.png" -trim +repage "$out/practice-text-qso.png"
