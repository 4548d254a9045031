#!/usr/bin/env bash
# Takes docs/practice.md's pictures of the character drill from the real program: a
# drill of lesson 6's characters sounded through a private sound server and answered
# from the keyboard, some keys right and some wrong. Run it under
# tests/app/with-openbox.sh and scripts/with-pulse.sh, from a built tree:
#   tests/app/with-openbox.sh scripts/with-pulse.sh docs/take-drill-screenshots.sh build/src/app/keyloft
set -euo pipefail
source "$(dirname "$0")/lib/start-keyloft.sh"
program=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)/images
work=$(mktemp -d -t keyloft-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/keyloft"
printf '[Course]\nLesson=6\n[Drill]\nLength=20\n' >"$XDG_DATA_HOME/keyloft/practice.ini"

cd "$work"
start_keyloft "$program"
sleep 1
xdotool key alt+p d
sleep 2
# Enter starts the drill; each key answers the character heard.
xdotool key Return
for key in k m u r e s; do
    sleep 2.5
    xdotool key "$key"
done
sleep 0.3
import -window root "$work/drill.png"
xdotool key Escape
sleep 2
import -window root "$work/drill-ended.png"
kill -TERM "$pid"
wait "$pid" || true
convert "$work/drill.png" -trim +repage "$out/drill.png"
convert "$work/drill-ended.png" -trim +repage "$out/drill-ended.png"
