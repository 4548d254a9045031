#!/usr/bin/env bash
# Takes the README's pictures of the Statistics window from the real program, at its
# default size: a history of checks of 40 characters, and no history at all. No sound
# plays. Run it under tests/app/with-openbox.sh and scripts/with-pulse.sh, from a
# built tree:
#   tests/app/with-openbox.sh scripts/with-pulse.sh docs/take-statistics-screenshots.sh \
#       build/src/app/keyloft
set -euo pipefail
program=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)/images
work=$(mktemp -d -t keyloft-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
cp "$program" "$work/keyloft"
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

# Starts the program on the data folder $1, opens Statistics and takes the screen.
shoot() {
    export XDG_DATA_HOME=$1
    ./keyloft &
    local pid=$! window=
    for _ in $(seq 50); do
        window=$(xdotool search --onlyvisible --name '^Keyloft$' 2>/dev/null | head -1) && [[ -n $window ]] && break
        sleep 0.2
    done
    xdotool windowactivate --sync "$window"
    sleep 1
    xdotool key alt+p s
    sleep 2
    local statistics
    statistics=$(xdotool search --onlyvisible --name '^Statistics$' | head -1)
    # The window with the frame openbox draws around it.
    import -frame -window "$statistics" "$out/$2"
    kill -TERM "$pid"
    wait "$pid" || true
}

mkdir -p data/keyloft empty
write_history data/keyloft/history.txt
shoot "$work/data" statistics.png
shoot "$work/empty" statistics-empty.png
