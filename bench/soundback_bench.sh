#!/usr/bin/env bash
# Troubles the sound server during a text sent through the real sound path, again and
# again, each time on a fresh private server, and counts the times the sound came
# back: the server killed and started again 2 s later, stopped for 3 s, and its sink
# suspended for 3 s. Prints how many came back, and how long after the trouble ended.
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

out=$(mktemp)
trap 'rm -f "$out"' EXIT
figure() { sed -n "s/^$1 //p" "$out"; }

for trouble in restart-server pause-server suspend-sink; do
    case $trouble in
    restart-server) name="server restart" server=$root/scripts/with-pulse.sh ;;
    pause-server) name="server stop and continue" server=$wrapper ;;
    suspend-sink) name="sink suspend and resume" server=$wrapper ;;
    esac
    back=0 kept=0 delays=()
    for _ in $(seq "$cycles"); do
        "$server" --fresh "$probe" "PARIS PARIS PARIS PARIS PARIS PARIS" 135 750 \
            "--$trouble-after" 1200 >"$out" 2>/dev/null || true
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
done
