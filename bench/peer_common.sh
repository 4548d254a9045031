# shellcheck shell=bash disable=SC2034 # the benchmarks that source it use them
# Shared by peer_bench.sh and band_bench.sh: the text both senders send, the
# private sound server, and the checks for what the benchmarks need. Sourced, with
# the benchmark's own arguments:
#   source "$(dirname "$0")/peer_common.sh" NAME "$0" "$@"
# Leaves root, build, probe, work (a folder removed on exit), wpm, speed, pitch
# and text set; re-runs the benchmark under scripts/with-pulse.sh unless it already
# runs against a private server.
bench_name=$1
bench_script=$2
shift 2
root=$(cd "$(dirname "$bench_script")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
repeats=${1:-6}

if [[ -z ${KEYLOFT_PULSE_PID_FILE:-} ]]; then
    exec "$root/scripts/with-pulse.sh" "$bench_script" "$@"
fi

probe=$build/tests/audio/soundpath_probe

# need_programs PATH...: each must be built.
need_programs() {
    for program in "$@"; do
        if [[ ! -x $program ]]; then
            echo "$bench_name: $program is missing; build first (./scripts/build.sh)" >&2
            exit 1
        fi
    done
}

# need_tools NAME...: each must be installed.
need_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$bench_name: $tool is missing (scripts/install-deps.sh test)" >&2
            exit 1
        fi
    done
}

wpm=20
speed=115 # Keyloft's speed position for a 60 ms dot: 175 - 115
pitch=750
text=$(for _ in $(seq "$repeats"); do printf 'PARIS CQ TEST 73 '; done)

work=$(mktemp -d -t "keyloft-$bench_name.XXXXXX")
trap 'rm -rf "$work"' EXIT

# cpu_percent NAME [DECIMALS]: the user + system time of a command measured into
# $work/NAME.cpu ("user system real" seconds) over the time it ran.
cpu_percent() {
    awk -v d="${2:-1}" '{ printf "%.*f", d, ($1 + $2) * 100 / $3 }' "$work/$1.cpu"
}
