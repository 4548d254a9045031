#!/usr/bin/env bash
# Takes docs/practice.md's pictures of the course from the real program: a lesson sounded
# through a private sound server, copied while it sounds, stopped with Escape and
# checked; then the statistics with the course's charts beside a history of earlier
# lessons. Run it under tests/app/with-openbox.sh and scripts/with-pulse.sh, from a
# built tree:
#   tests/app/with-openbox.sh scripts/with-pulse.sh docs/take-course-screenshots.sh build/src/app/keyloft
set -euo pipefail
source "$(dirname "$0")/lib/start-keyloft.sh"
program=$(realpath "$1")
out=$(cd "$(dirname "$0")" && pwd)/images
work=$(mktemp -d -t keyloft-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/keyloft"

# Earlier lessons: two a day, a new character whenever one reached 90 %.
python3 - "$XDG_DATA_HOME/keyloft/history.txt" <<'PY'
import random, sys, datetime
random.seed(11)
order = "KMURESNAPTLWI"
lines = ["keyloft-history 2"]
start = datetime.datetime(2026, 12, 1, 19, 0)
lesson = 1
for n in range(20):
    chars = order[:lesson + 1]
    skill = 0.80 + 0.04 * (n % 4)
    counts = {}
    for i in range(100):
        c = chars[-1] if i % (lesson + 2) == 0 else random.choice(chars)
        e = counts.setdefault(c, [0, 0, 0])
        e[0] += 1
        if random.random() < skill + (0.05 if c != chars[-1] else 0):
            e[1] += 1
        else:
            e[2] += 1
    sent = sum(v[0] for v in counts.values())
    correct = sum(v[1] for v in counts.values())
    fields = " ".join("%04X:%d:%d:%d" % (ord(c), *counts[c]) for c in sorted(counts))
    when = (start + datetime.timedelta(hours=12 * n)).strftime("%Y-%m-%dT%H:%M:%SZ")
    lines.append("check %s course %d 20 10 %d %d 0 %s end" % (when, lesson, sent, correct, fields))
    if correct * 10 >= sent * 9:
        lesson += 1
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY
printf '[Course]\nLesson=6\nMinutes=1\n' >"$XDG_DATA_HOME/keyloft/practice.ini"

cd "$work"
start_keyloft "$program"
sleep 1
xdotool key alt+p o
sleep 2
# Enter starts the lesson; the copy box has the keys.
xdotool key Return
sleep 3
for group in kmure sknem uresk ; do
    xdotool type --delay 400 "$group "
done
sleep 4
xdotool key Escape
# The lesson ends with the character sounding, and its sound runs out.
sleep 5
import -window root "$work/course.png"
xdotool key Escape
sleep 0.5
xdotool key alt+p s
sleep 2
# Runs: Course, which brings the course's charts to the front.
xdotool key alt+r c
sleep 1
import -window root "$work/statistics.png"
kill -TERM "$pid"
wait "$pid" || true
convert "$work/course.png" -trim +repage "$out/course.png"
convert "$work/statistics.png" -trim +repage "$out/course-statistics.png"
