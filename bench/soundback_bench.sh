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
# Usage: bench/soundback_bench.sh [--pipewire] [cycles]   (default 5; after
# ./scripts/build.sh; the server is always PulseAudio for the restart)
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
text="PARIS PARIS PARIS PARIS PARIS PARIS"

out=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$out" "$scratch"' EXIT
figure() { sed -n "s/^$1 //p" "$out"; }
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

for trouble in restart-server pause-server suspend-sink; do
    case $trouble in
    restart-server) name="server restart" server=$root/scripts/with-pulse.sh ;;
    pause-server) name="server stop and continue" server=$wrapper ;;
    suspend-sink) name="sink suspend and resume" server=$wrapper ;;
    esac
    back=0 kept=0 delays=() late=() controls=()
    for _ in $(seq "$cycles"); do
        "$server" --fresh "$probe" "$text" 135 750 \
            "--$trouble-after" 1200 >"$out" 2>/dev/null || true
        [[ -n $(figure late-after-ms) ]] && late+=("$(figure late-after-ms)")
        if [[ $trouble != restart-server ]]; then
            untroubled=$(control none)
            troubled=$(control "$trouble")
            controls+=("$((troubled - untroubled))")
        fi
        [[ $(figure sounding-at-end) == 1 ]] || continue
        back=$((back + 1))
        # A server may go on playing through the trouble (PipeWire, a suspended sink).
        if [[ $(figure restored) == 1 ]]; then
            delays+=("$(figure back-after-ms)")
        else
            kept=$((kept + 1))
        fi
    done
    slowest=$(printf '%s\n' "${delays[@]:-}" | sort -n | tail -n 1)
    echo "sound back after $name: $back of $cycles" \
        "(never lost: $kept; at most ${slowest:-0} ms after the trouble ended)"
    case $trouble in
    pause-server) what="a server stop" ;;
    suspend-sink) what="a sink suspend" ;;
    *) continue ;;
    esac
    echo "lateness after $what: max $(largest "${late[@]:-}") ms" \
        "(control, paplay of the same text: max $(largest "${controls[@]:-}") ms)"
done
