#!/usr/bin/env bash
# Starts the real program again and again on a private X server and sound server,
# starts a Letters run, closes the window during it, and counts the clean exits:
# exit code 0, no crash and no abort (a sound client torn down in the wrong order
# aborts at exit now and then).
# Usage: bench/exit_bench.sh [cycles]   (default 200; after ./scripts/build.sh; needs
# xvfb-run and xdotool)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
cycles=${1:-200}

if [[ -z ${KEYLOFT_EXIT_BENCH_INNER:-} ]]; then
    export KEYLOFT_EXIT_BENCH_INNER=1
    # Without -noreset the X server resets whenever its last client has gone, and a
    # program starting just then cannot connect.
    exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$root/scripts/with-pulse.sh" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "exit_bench: xdotool is missing" >&2; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A copy of its own: a rebuild meanwhile cannot pull the executable from under it, and
# its settings file lies beside it in the scratch folder.
install -m 755 "$build/src/app/keyloft" "$home/keyloft"
clean=0
for cycle in $(seq "$cycles"); do
    HOME=$home "$home/keyloft" 2>"$home/stderr" &
    pid=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name Keyloft 2>/dev/null | head -n 1) && [[ -n $window ]] && break
        sleep 0.05
    done
    if [[ -n $window ]]; then
        # Letters, then Close a moment into the run, while a character is sounding.
        eval "$(xdotool getwindowgeometry --shell "$window")"
        xdotool mousemove --window "$window" $((WIDTH - 54)) 51 click 1
        sleep 0.$((RANDOM % 5 + 3))
        xdotool mousemove --window "$window" $((WIDTH - 54)) $((HEIGHT - 30)) click 1
    fi
    status=0
    wait "$pid" || status=$?
    if [[ $status -eq 0 && -n $window ]]; then
        clean=$((clean + 1))
    else
        echo "cycle $cycle: exit status $status$([[ -z $window ]] && echo ', no window')" >&2
        head -n 5 "$home/stderr" >&2
    fi
done
echo "clean exits: $clean of $cycles"
