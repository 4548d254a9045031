#!/usr/bin/env bash
# A callsign race in the real program, on a private display under openbox and through a
# private sound server, answered by a listener that hears the sound as a learner would:
# race_listener reads the sink's monitor and tells each callsign it heard and at what
# speed, and this script types it, or on purpose something else, nothing, or presses
# F6 first. The race's record in the history must then hold, for each callsign, what
# was heard, what was typed, the speed the script expected from its own answers (and
# heard), the repeat, and the points the README's rule gives; each reaction at least
# the silence the listener waited for. With KEYLOFT_RACE_PICTURES=FOLDER it keeps a
# picture of the screen during the race and at its end there (race.png,
# race-ended.png).
# Usage: race_program_test.sh KEYLOFT_EXECUTABLE RACE_LISTENER
#        (under with-openbox.sh and with-pulse.sh; KEYLOFT_SCREEN=1280x800 for the
#        pictures of the documents)
set -euo pipefail
program=$1
listener=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The race: six callsigns from 24 wpm, one faster after each right answer and two
# slower after each wrong one (the defaults). What the script answers to each.
start_wpm=24
plan=(right wrong "F6 right" nothing right "F6 wrong")
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/keyloft"
printf '[Race]\nCallsigns=%d\nStartWpm=%d\nStepUpWpm=1\nStepDownWpm=2\n' \
    "${#plan[@]}" "$start_wpm" >"$XDG_DATA_HOME/keyloft/practice.ini"
history=$XDG_DATA_HOME/keyloft/history.txt

# What the listener hears, a line per callsign, from before the program starts.
heard=$work/heard.txt
: >"$heard"
parec -d keyloft.monitor --raw --format=s16le --rate=48000 --channels=1 --latency-msec=10 \
    2>"$work/parec.log" | "$listener" >"$heard" &
pids+=($!)
lines_read=0
# The next callsign the listener heard: sets `callsign` and `wpm`.
next_heard() {
    for _ in $(seq 600); do
        if (($(wc -l <"$heard") > lines_read)); then
            lines_read=$((lines_read + 1))
            read -r callsign wpm < <(sed -n "${lines_read}p" "$heard")
            return 0
        fi
        sleep 0.05
    done
    fail "nothing heard for 30 s after ${lines_read} callsigns"
}

install -m 755 "$program" "$work/keyloft"
(cd "$work" && exec ./keyloft) 2>"$work/stderr" &
pid=$!
pids+=("$pid")
window=
for _ in $(seq 100); do
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Keyloft$' 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && break
    sleep 0.1
done
[[ -n $window ]] || fail "no main window"
xdotool windowactivate --sync "$window"
# Practice > Callsign Race... by its shortcut.
xdotool key ctrl+g
race=
for _ in $(seq 100); do
    race=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Callsign Race$' 2>/dev/null | head -n 1 || true)
    [[ -n $race ]] && break
    sleep 0.1
done
[[ -n $race ]] || fail "no race window"
xdotool windowactivate --sync "$race"
sleep 0.3
xdotool key Return

picture() {
    [[ -n ${KEYLOFT_RACE_PICTURES:-} ]] || return 0
    sleep 0.3
    import -window root "$KEYLOFT_RACE_PICTURES/$1"
}

# Something else than callsign: its last character changed.
altered() {
    local last=${1: -1}
    [[ $last == X ]] && echo "${1%?}Q" || echo "${1%?}X"
}

expected_wpm=$start_wpm
sent=() typed=() speeds=() repeats=() rights=()
for i in "${!plan[@]}"; do
    step=${plan[$i]}
    next_heard
    repeated=0
    if [[ $step == F6* ]]; then
        first=$callsign
        xdotool key F6
        next_heard
        [[ $callsign == "$first" ]] || fail "callsign $((i + 1)) heard as $first, and repeated as $callsign"
        repeated=1
    fi
    # The speed heard is the speed the answers so far called for.
    awk -v heard="$wpm" -v want="$expected_wpm" 'BEGIN { d = heard - want; exit !(d < 0.5 && d > -0.5) }' ||
        fail "callsign $((i + 1)) ($callsign) heard at $wpm wpm, expected $expected_wpm"
    case $step in
    *right) answer=$callsign ;;
    *wrong) answer=$(altered "$callsign") ;;
    nothing) answer= ;;
    esac
    sent+=("$callsign") typed+=("$answer") speeds+=("$expected_wpm") repeats+=("$repeated")
    # Typed as a learner would, in lower case.
    [[ -n $answer ]] && xdotool type --delay 20 -- "${answer,,}"
    # During the race: a callsign typed, the ones before it in the table.
    if ((i == 4)); then
        picture race.png
    fi
    xdotool key Return
    if [[ $answer == "$callsign" ]]; then
        rights+=(1)
        expected_wpm=$((expected_wpm + 1))
    else
        rights+=(0)
        expected_wpm=$((expected_wpm - 2))
    fi
done

# The race ends after its last callsign, and keeps its record.
for _ in $(seq 100); do
    grep -q ' race ' "$history" 2>/dev/null && break
    sleep 0.1
done
grep -q ' race ' "$history" 2>/dev/null || fail "no race in the history: $(cat "$history" 2>/dev/null)"
picture race-ended.png

[[ $(head -n 1 "$history") == "keyloft-history 6" ]] || fail "header: $(head -n 1 "$history")"
read -r -a fields < <(grep ' race ' "$history")
[[ ${fields[2]} == race && ${fields[3]} == "${#plan[@]}" ]] ||
    fail "not a race of ${#plan[@]} callsigns: ${fields[*]}"
total=0
for i in "${!plan[@]}"; do
    IFS=: read -r k_sent k_typed k_wpm k_reaction k_repeat k_points <<<"${fields[$((4 + i))]}"
    length=${#sent[$i]}
    points=0
    if ((rights[i])); then
        points=$((length * speeds[i]))
        ((repeats[i])) && points=$((points / 2))
    fi
    total=$((total + points))
    want="${sent[$i]}:${typed[$i]}:${speeds[$i]}:${repeats[$i]}:$points"
    got="$k_sent:$k_typed:$k_wpm:$k_repeat:$k_points"
    [[ $got == "$want" ]] || fail "callsign $((i + 1)): kept $got, answered $want"
    # Enter came after the listener's silence of at least 350 ms after the sound.
    ((k_reaction >= 300)) || fail "callsign $((i + 1)): reaction of $k_reaction ms"
    echo "callsign $((i + 1)): sent ${sent[$i]} at ${speeds[$i]} wpm, typed '${typed[$i]}'," \
        "heard $((repeats[i] + 1))x, $k_reaction ms, $k_points points"
done
echo "race: $total points, $(IFS=+; echo $((${rights[*]}))) of ${#plan[@]} right," \
    "speed $start_wpm to $expected_wpm wpm"

kill -TERM "$pid"
wait "$pid" || true
echo "race program test passed"
