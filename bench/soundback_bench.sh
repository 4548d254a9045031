#!/usr/bin/env bash
# Troubles the sound server during a text sent through the real sound path, again and
# again, each time on a fresh private server, and counts the times the sound came
# back: the server killed and started again 2 s later, stopped for 3 s, and its sink
# suspended for 3 s. Prints how many came back, and how long after the trouble ended
# the engine reported the sound back. After a stop and a suspend it prints too how
# late the tones from the trouble on were at most against their schedule, by the
# engine's reckoning on the monotonic clock (the probe's late-after-ms); and beside
# it a control: the same text rendered by keyloft-export into a file and played with
# paplay through a fresh server under the same trouble, late by what its playing
# took beyond the same file's playing untroubled.
# And for each trouble, when the first tone was heard after it ended (for a restart:
# after the new server first answered): a recording of the sink's monitor started at
# that moment, read as it comes by firsttone; beside it a control, the same text
# rendered at another pitch and played with paplay from the same moment on the same
# server, found in the same recording.
# Usage: bench/soundback_bench.sh [--pipewire] [cycles]   (default 5; after
# ./scripts/build.sh -DKEYLOFT_BUILD_BENCHMARKS=ON; the server is always PulseAudio
# for the restart)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
wrapper=$root/scripts/with-pulse.sh
if [[ ${1:-} == --pipewire ]]; then
    wrapper=$root/scripts/with-pipewire.sh
    shift
fi
cycles=${1:-5}
probe=$build/tests/audio/soundpath_probe
[[ -x $probe ]] || { echo "soundback_bench: build the tests first ($probe)" >&2; exit 1; }

exporter=$build/src/exportcli/keyloft-export
[[ -x $exporter ]] || { echo "soundback_bench: build keyloft-export first ($exporter)" >&2; exit 1; }
firsttone=$build/bench/firsttone
[[ -x $firsttone ]] || { echo "soundback_bench: build the benchmarks first ($firsttone)" >&2; exit 1; }
text="PARIS PARIS PARIS PARIS PARIS PARIS"

out=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$out" "$scratch"' EXIT
figure() { sed -n "s/^$1 //p" "$out"; }
# A figure of the heard: "none" where the run printed none.
heard_ms() { local value; value=$(figure "$1"); echo "${value:-none}"; }
largest() { printf '%s\n' "$@" | sort -n | tail -n 1; }

# The control: the text as a file, played with paplay on a fresh server, troubled as
# the probe troubles it 1200 ms in (none: untroubled). Prints how long paplay took, in ms.
printf '%s\n' "$text" >"$scratch/text.txt"
"$exporter" "$scratch/text.txt" "$scratch/control.wav" --speed 135 --tone 750 >/dev/null
export KEYLOFT_CONTROL_WAV=$scratch/control.wav
control() {
    "$wrapper" --fresh bash -c '
        set -u
        start=$(date +%s%N)
        paplay "$KEYLOFT_CONTROL_WAV" &
        player=$!
        sleep 1.2
        case $0 in
        pause-server)
            server=$(cat "$KEYLOFT_PULSE_PID_FILE")
            kill -STOP "$server"; sleep 3; kill -CONT "$server" ;;
        suspend-sink)
            pactl suspend-sink keyloft 1; sleep 3; pactl suspend-sink keyloft 0 ;;
        esac
        wait "$player"
        echo $((($(date +%s%N) - start) / 1000000))' "$1" 2>/dev/null
}

# The control heard beside Keyloft's 750 Hz, at a pitch of its own so that one
# recording tells the two apart.
"$exporter" "$scratch/text.txt" "$scratch/heard.wav" --speed 135 --tone 1200 >/dev/null
export KEYLOFT_PROBE=$probe KEYLOFT_TEXT=$text KEYLOFT_FIRSTTONE=$firsttone
export KEYLOFT_HEARD_WAV=$scratch/heard.wav

# heard_run TROUBLE FOLDER, under a server given by a wrapper: the probe troubled
# 1200 ms in, and from the moment the trouble ends (for a restart: the moment the new
# server first answers) a recording of the sink's monitor and the control heard,
# started on that server. Prints the probe's figures, then heard-ms and
# control-heard-ms, when the first tone of each arrived after that moment, and for a
# restart caught-up-heard-ms, Keyloft's first tone after the restart command returned
# (the new sink caught up); "none" where none came.
heard_run() {
    set -u
    local trouble=$1 work=$2 old="" pid="" line began caught=""
    read -r old <"$KEYLOFT_PULSE_PID_FILE" || true
    mkfifo "$work/probe" "$work/recording"
    "$KEYLOFT_PROBE" "$KEYLOFT_TEXT" 135 750 "--$trouble-after" 1200 \
        >"$work/probe" 2>/dev/null &
    local probe_pid=$!
    local from_probe
    exec {from_probe}<"$work/probe"
    if [[ $trouble == restart-server ]]; then
        # The new server writes its pid first and answers once its sink is made.
        while kill -0 "$probe_pid" 2>/dev/null; do
            pid=""
            read -r pid 2>/dev/null <"$KEYLOFT_PULSE_PID_FILE" || true
            [[ -n $pid && $pid != "$old" ]] && pactl info >/dev/null 2>&1 && break
            sleep 0.01
        done
    else
        while read -r line <&"$from_probe"; do
            echo "$line"
            [[ $line == trouble-ended ]] && break
        done
    fi
    began=${EPOCHREALTIME//[!0-9]/}
    "$KEYLOFT_FIRSTTONE" 750 1200 <"$work/recording" >"$work/heard" &
    local finder=$!
    parec -d keyloft.monitor --raw --latency-msec=10 --rate=48000 --channels=1 \
        --format=s16le >"$work/recording" 2>/dev/null &
    local recorder=$!
    paplay -d keyloft "$KEYLOFT_HEARD_WAV" 2>/dev/null &
    local player=$!
    while read -r line <&"$from_probe"; do
        echo "$line"
        [[ $line == trouble-ended && -z $caught ]] && caught=${EPOCHREALTIME//[!0-9]/}
    done
    wait "$probe_pid" 2>/dev/null || true
    # The probe ends once its sound has been heard: what has not come a second later
    # will not.
    for _ in $(seq 100); do
        kill -0 "$finder" 2>/dev/null || break
        sleep 0.01
    done
    kill "$recorder" "$player" 2>/dev/null || true
    wait "$finder" "$recorder" "$player" 2>/dev/null || true
    local keyloft control
    keyloft=$(sed -n 's/^750 //p' "$work/heard")
    control=$(sed -n 's/^1200 //p' "$work/heard")
    [[ -n $keyloft ]] && echo "heard-ms $(((keyloft - began) / 1000))"
    [[ -n $control ]] && echo "control-heard-ms $(((control - began) / 1000))"
    [[ -n $keyloft && -n $caught ]] && echo "caught-up-heard-ms $(((keyloft - caught) / 1000))"
    return 0
}
export -f heard_run

# heard_figure VALUES...: the most of the values, and how many were "none" (not heard).
heard_figure() {
    local heard=() missed=0 value
    for value in "$@"; do
        if [[ $value == none ]]; then
            missed=$((missed + 1))
        else
            heard+=("$value")
        fi
    done
    if ((${#heard[@]} == 0)); then
        printf 'never'
    else
        printf 'max %s ms' "$(largest "${heard[@]}")"
    fi
    ((missed == 0)) || printf ', not heard in %s of %s' "$missed" "$#"
}

for trouble in restart-server pause-server suspend-sink; do
    case $trouble in
    restart-server) name="server restart" server=$root/scripts/with-pulse.sh ;;
    pause-server) name="server stop and continue" server=$wrapper ;;
    suspend-sink) name="sink suspend and resume" server=$wrapper ;;
    esac
    back=0 kept=0 delays=() late=() controls=() heard=() heard_controls=() caught_up=()
    for cycle in $(seq "$cycles"); do
        mkdir "$scratch/$trouble-$cycle"
        "$server" --fresh bash -c 'heard_run "$@"' heard_run "$trouble" \
            "$scratch/$trouble-$cycle" >"$out" 2>/dev/null || true
        [[ -n $(figure late-after-ms) ]] && late+=("$(figure late-after-ms)")
        heard+=("$(heard_ms heard-ms)")
        heard_controls+=("$(heard_ms control-heard-ms)")
        [[ $trouble == restart-server ]] && caught_up+=("$(heard_ms caught-up-heard-ms)")
        if [[ $trouble != restart-server ]]; then
            untroubled=$(control none)
            troubled=$(control "$trouble")
            controls+=("$((troubled - untroubled))")
        fi
        [[ $(figure sounding-at-end) == 1 ]] || continue
        back=$((back + 1))
        # A server may go on playing through the trouble (PipeWire, a suspended sink);
        # under load the sound may go twice, and is back all the same.
        if [[ $(figure restored) == 0 ]]; then
            kept=$((kept + 1))
        else
            delays+=("$(figure back-after-ms)")
        fi
    done
    slowest=$(printf '%s\n' "${delays[@]:-}" | sort -n | tail -n 1)
    echo "sound back after $name: $back of $cycles" \
        "(never lost: $kept; at most ${slowest:-0} ms after the trouble ended)"
    echo "heard after $name: $(heard_figure "${heard[@]}")" \
        "(control, paplay started at the same moment: $(heard_figure "${heard_controls[@]}"))"
    case $trouble in
    restart-server)
        echo "heard after $name, from its sink caught up: $(heard_figure "${caught_up[@]}")"
        continue
        ;;
    pause-server) what="a server stop" ;;
    suspend-sink) what="a sink suspend" ;;
    esac
    echo "lateness after $what: max $(largest "${late[@]:-}") ms" \
        "(control, paplay of the same text: max $(largest "${controls[@]:-}") ms)"
done
