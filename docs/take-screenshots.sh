#!/usr/bin/env bash
# Takes the pictures of the main window (README.md) and of Check Copy (docs/practice.md)
# from the real program: a Letters run under way, its groups written as they sound;
# then a Text run sounded through a private sound server and its copy checked, beside
# a history of earlier checks. The Statistics window's pictures:
# take-statistics-screenshots.sh. Each starts with settings and history of its own,
# none of the machine's. Run it under
# tests/app/with-openbox.sh and scripts/with-pulse.sh, from a built tree:
#   tests/app/with-openbox.sh scripts/with-pulse.sh docs/take-screenshots.sh build/src/app/keyloft
set -euo pipefail
source "$(dirname "$0")/lib/start-keyloft.sh"
program=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)/images
work=$(mktemp -d -t keyloft-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_DATA_HOME/keyloft"

# The main window at its own size, a Letters run under way: the lamp lit, the groups
# written as they sound. Its own folder, so nothing of it reaches the Check Copy below.
(
    mkdir -p "$work/main"
    cd "$work/main"
    export XDG_DATA_HOME=$work/main/data XDG_CONFIG_HOME=$work/main/config
    start_keyloft "$program"
    sleep 1
    # From the text area, the fifth stop of the tab round, the next stop is Letters.
    xdotool key Tab Tab Tab Tab Tab Tab space
    sleep 40
    import -window root "$work/main.png"
    # Nothing of this copy is kept: it need not close cleanly.
    kill -KILL "$pid"
    wait "$pid" || true
)

# Earlier checks: a student getting better over two weeks, weakest at Q, Y and P.
python3 - "$XDG_DATA_HOME/keyloft/history.txt" <<'PY'
import random, sys, datetime
random.seed(7)
lines = ["keyloft-history 1"]
start = datetime.datetime(2026, 12, 1, 19, 0)
weak = {"Q": 0.45, "Y": 0.35, "P": 0.3, "H": 0.2, "V": 0.15}
for day in range(14):
    counts = {}
    sent = correct = 0
    for _ in range(150):
        c = chr(ord("A") + random.randrange(26))
        miss = weak.get(c, 0.04) * (1 - day / 20)
        entry = counts.setdefault(c, [0, 0, 0])
        entry[0] += 1
        if random.random() < miss:
            entry[2] += 1
        else:
            entry[1] += 1
    fields = []
    for c in sorted(counts):
        s, r, m = counts[c]
        sent += s
        correct += r
        fields.append("%04X:%d:%d:%d" % (ord(c), s, r, m))
    when = (start + datetime.timedelta(days=day)).strftime("%Y-%m-%dT%H:%M:%SZ")
    lines.append("check %s letters %d %d 0 %s end" % (when, sent, correct, " ".join(fields)))
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY

cd "$work"
start_keyloft "$program"
sleep 1
# The text to send, typed into the text area, sent from its start.
xdotool key Tab Tab Tab Tab Tab
xdotool type --delay 20 "CQ CQ DE K1ABC K"
xdotool key ctrl+Home
# From the text area, the fourth stop of the tab round is Text.
xdotool key Tab Tab Tab Tab space
sleep 32
# What the student copied: one letter wrong, one extra.
xdotool key alt+p c
sleep 1
xdotool type --delay 20 "CQ CQ DE K1ABD KK"
xdotool key alt+c
sleep 1
import -window root "$work/check.png"
kill -TERM "$pid"
wait "$pid" || true
convert "$work/main.png" -trim +repage "$out/main-window.png"
convert "$work/check.png" -trim +repage "$out/check-copy.png"
