#!/usr/bin/env bash
# Takes the pictures of docs/timing-and-band.md: Practice > Band Conditions... and the
# Statistics window's accuracy against the signal-to-noise ratio, from the real program.
# No sound plays. Run it under tests/app/with-openbox.sh and scripts/with-pulse.sh, from a
# built tree:
#   tests/app/with-openbox.sh scripts/with-pulse.sh docs/take-band-screenshots.sh \
#       build/src/app/keyloft
set -euo pipefail
source "$(dirname "$0")/lib/start-keyloft.sh"
program=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)/images
work=$(mktemp -d -t keyloft-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
cd "$work"

# Three weeks of Text runs copied through noise, a few at each ratio from +20 dB down
# to -6 dB, the copy falling off below about +3 dB; and the band's settings in force.
write_data() {
    python3 - "$1" <<'PY'
import datetime, random, sys
random.seed(19)
folder = sys.argv[1]
lines = ["keyloft-history 4"]
start = datetime.datetime(2026, 11, 25, 19, 0)
ratios = [20, 15, 10, 6, 3, 0, -3, -6]
day = 0
for ratio in ratios:
    for _ in range(3):
        sent = 60
        share = max(0.05, min(0.99, 0.55 + 0.09 * ratio + random.uniform(-0.06, 0.06)))
        correct = round(sent * share)
        when = (start + datetime.timedelta(hours=7 * day)).strftime("%Y-%m-%dT%H:%M:%SZ")
        day += 1
        text = "0045:%d:%d:%d" % (sent, correct, sent - correct)
        lines.append("check %s text %d %d 0 %s snr %d end" % (when, sent, correct, text, ratio))
open(folder + "/history.txt", "w").write("\n".join(lines) + "\n")
open(folder + "/practice.ini", "w").write(
    "[BandConditions]\nNoise=true\nSnrDb=3\nBandwidthHz=500\nFading=true\n"
    "FadingDepthDb=10\nFadingPeriodS=8\nSecondStation=true\nSecondStationOffsetHz=-350\n"
    "SecondStationWpm=18\nSecondStationLevelDb=-8\nFist=false\nFistJitterPercent=10\n"
    "FistDashDotRatio=3\nSeed=0\n")
PY
}

# Starts the program on the data folder $1, presses the keys $2 in the main window,
# then $5 if given, and takes the window named $3 into the file $4.
shoot() {
    export XDG_DATA_HOME=$1
    start_keyloft "$program"
    sleep 1
    xdotool key $2
    sleep 2
    if [[ -n ${5:-} ]]; then
        xdotool key $5
        sleep 1
    fi
    local shown
    shown=$(xdotool search --onlyvisible --name "^$3\$" | head -1)
    xdotool windowmove --sync "$shown" 40 40
    if [[ $3 == Statistics ]]; then
        xdotool windowsize --sync "$shown" 720 640
    fi
    sleep 1
    import -frame -window "$shown" "$out/$4"
    kill -TERM "$pid"
    wait "$pid" || true
}

mkdir -p data/keyloft
write_data data/keyloft
shoot "$work/data" "ctrl+b" "Band Conditions" band-conditions.png
shoot "$work/data" "ctrl+t" Statistics statistics-snr.png alt+n
