#!/usr/bin/env bash
# Takes docs/practice.md's pictures of the Statistics window from the real program, at its
# default size: a history of checks of 40 characters, its reaction times from a few
# character drills, and no history at all. No sound
# plays. Run it under tests/app/with-openbox.sh and scripts/with-pulse.sh, from a
# built tree:
#   tests/app/with-openbox.sh scripts/with-pulse.sh docs/take-statistics-screenshots.sh \
#       build/src/app/keyloft
set -euo pipefail
source "$(dirname "$0")/lib/start-keyloft.sh"
program=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)/images
work=$(mktemp -d -t keyloft-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
cd "$work"

# Fourteen checks of the 26 letters, 10 digits and . , ? /, the weakest never copied right.
write_history() {
    python3 - "$1" <<'PY'
import datetime, random, sys
random.seed(11)
characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/"
lines = ["keyloft-history 1"]
start = datetime.datetime(2026, 12, 1, 19, 0)
for day in range(14):
    fields = []
    sent = correct = 0
    for c in sorted(characters, key=ord):
        s = 8
        r = 0 if c == "?" else max(0, s - random.choice([0, 0, 0, 1, 1, 2, 3, 5]))
        sent += s
        correct += r
        fields.append("%04X:%d:%d:%d" % (ord(c), s, r, s - r))
    when = (start + datetime.timedelta(days=day)).strftime("%Y-%m-%dT%H:%M:%SZ")
    lines.append("check %s mixed %d %d 0 %s end" % (when, sent, correct, " ".join(fields)))
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY
}

# Five drills of the first twelve characters of the course's order, the speed rising
# from 18 to 22 wpm; some characters answered slower than the rest.
write_drills() {
    python3 - "$1" <<'PY'
import datetime, random, sys
random.seed(5)
characters = "KMURESNAPTLW"
slow = {"P": 380, "W": 260, "L": 200, "U": 120}
lines = ["keyloft-history 3"]
start = datetime.datetime(2026, 12, 8, 19, 0)
for day in range(5):
    fields = []
    sent = correct = 0
    for c in sorted(characters, key=ord):
        s = random.randint(3, 6)
        r = s - (1 if c in slow and random.random() < 0.5 else 0)
        sent += s
        correct += r
        wrong = "" if r == s else ":%04X=1" % ord("E")
        ms = 330 + slow.get(c, 0) - 25 * day + random.randint(-30, 30)
        fields.append("%04X:%d:%d:0%s/%d" % (ord(c), s, r, wrong, ms))
    when = (start + datetime.timedelta(days=day)).strftime("%Y-%m-%dT%H:%M:%SZ")
    lines.append("check %s drill %d %d %d %d 0 %s end"
                 % (when, 18 + day, 19 + day, sent, correct, " ".join(fields)))
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY
}

# Starts the program on the data folder $1, opens Statistics, presses the keys $3 (if
# any) and takes the screen.
shoot() {
    export XDG_DATA_HOME=$1
    start_keyloft "$program"
    sleep 1
    xdotool key alt+p s
    sleep 2
    if [[ -n ${3:-} ]]; then
        xdotool key $3
        sleep 1
    fi
    local statistics
    statistics=$(xdotool search --onlyvisible --name '^Statistics$' | head -1)
    # Beside the main window the small screen leaves it narrow: shown at its default
    # size, clear of the screen's edge.
    xdotool windowsize --sync "$statistics" 720 640 windowmove --sync "$statistics" 40 40
    sleep 1
    # The window with the frame openbox draws around it.
    import -frame -window "$statistics" "$out/$2"
    kill -TERM "$pid"
    wait "$pid" || true
}

mkdir -p data/keyloft drills/keyloft empty
write_history data/keyloft/history.txt
write_drills drills/keyloft/history.txt
shoot "$work/data" statistics.png
shoot "$work/drills" statistics-reaction.png alt+i
shoot "$work/empty" statistics-empty.png
