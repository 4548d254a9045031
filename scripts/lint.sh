#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over the project's sources, using
# the compile commands of a build that has been built (moc's output must exist). Any
# finding fails the run, except those listed in scripts/known-findings.txt.
# Usage: lint.sh [--all | --changed BASE | FILE...]
#   default: every source under src/, each in its batch (or alone, one the build
#   compiles on its own); the findings in the project's headers that they include are
#   reported too, through .clang-tidy's HeaderFilterRegex (every header under src/, in
#   any folder); --all: the sources of tests/ and bench/ too; --changed BASE: the
#   sources changed since the commit BASE (committed or not), and those that include a
#   header changed since then, each in its batch; FILE...: only these sources, each
#   alone, and for a header the batches (or sources) that include it.
# The build is a unity build, and a batch of sources (.../Unity/unity_N_cxx.cxx, which
# includes a few) is checked as the compiler sees it, in one run: Qt's headers, which
# take most of the time, are read once per batch rather than once per source. Findings
# are reported against the source or header they are in.
# Build folder: build/ (or $KEYLOFT_BUILD_DIR). Parallel jobs: $KEYLOFT_LINT_JOBS, or
# one per processor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
jobs=${KEYLOFT_LINT_JOBS:-$(nproc)}
source "$root/scripts/lib/known-findings.sh"

usage() {
    echo "usage: $(basename "$0") [--all | --changed BASE | FILE...]" >&2
    exit 2
}
all=false
base=
files=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --all) all=true ;;
    --changed)
        [[ $# -ge 2 ]] || usage
        base=$2
        shift
        ;;
    -*) usage ;;
    *) files+=("$(realpath -m "$1")") ;;
    esac
    shift
done
[[ -n $base && ${#files[@]} -gt 0 ]] && usage

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [[ -z $tidy ]]; then
    echo "lint: clang-tidy is missing (scripts/install-deps.sh check installs it)" >&2
    exit 1
fi
if [[ ! -f $build/compile_commands.json ]]; then
    echo "lint: no $build/compile_commands.json; build first (scripts/build.sh)" >&2
    exit 1
fi
if ! command -v jq >/dev/null; then
    echo "lint: jq is missing (scripts/install-deps.sh check installs it)" >&2
    exit 1
fi

work=$(mktemp -d -t keyloft-lint.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The build has compile commands only for its batches, each a file that includes a few
# sources. A batch is checked whole; a source asked for by name is checked alone, with
# the command of its batch.
batch_pattern='/Unity/unity_[0-9]+_cxx\.cxx'
database=$work/compile_commands.json
jq -r --arg pattern "$batch_pattern\$" '.[].file | select(test($pattern))' \
    "$build/compile_commands.json" |
    xargs -r grep -H '^#include "' |
    sed -E 's/^([^:]+):#include "(.*)"$/\1\t\2/' >"$work/batches"
jq --rawfile batches "$work/batches" '
    ($batches | split("\n") | map(select(length > 0) | split("\t"))
        | group_by(.[0]) | map({key: .[0][0], value: map(.[1])}) | from_entries) as $sources
    | . + [.[] | select($sources[.file]) | . as $entry
        | $sources[$entry.file][] as $source
        | $entry + {file: $source, command: ($entry.command | split($entry.file) | join($source))}]
    ' "$build/compile_commands.json" >"$database"
jq -r '.[].file' "$database" | sort -u >"$work/compiled"

# Which batch, if any, compiles a source, and how many sources each batch has.
declare -A batch_of=() batch_size=()
while IFS=$'\t' read -r batch source; do
    batch_of[$source]=$batch
    batch_size[$batch]=$((${batch_size[$batch]:-0} + 1))
done <"$work/batches"

# The runs of clang-tidy: a batch, or a source compiled on its own (one left out of the
# unity build), each once.
units=()
declare -A unit_seen=()
add_unit() {
    if [[ ! -v unit_seen[$1] ]]; then
        unit_seen[$1]=1
        units+=("$1")
    fi
}
# Adds the run that checks the source $1, if the build compiles it.
add_source() {
    if [[ -v batch_of[$1] ]]; then
        add_unit "${batch_of[$1]}"
    elif grep -qxF "$1" "$work/compiled"; then
        add_unit "$1"
    else
        return 1
    fi
}

# Adds the runs that check the header $1: those of the sources that include it, as the
# build recorded when it compiled them (its dependencies, with the paths made plain);
# fails if there are none. Only the project's batches and sources count, not the
# build's moc and rcc output.
checked_headers=()
add_header() {
    local unit found=false
    if [[ ! -f $work/deps ]]; then
        if [[ ! -f $build/.ninja_deps ]]; then
            echo "lint: a header is checked through the sources that include it, as a" \
                "Ninja build records them; $build has no such record" >&2
            exit 1
        fi
        ninja -C "$build" -t deps | awk '
            /^[^ \t]/ { first = 1; next }
            NF == 0 { next }
            { if (first) { unit = $1; first = 0 } else print unit "\t" $1 }
        ' | sed -E ':a; s#/[^/]+/\.\./#/#; ta' >"$work/deps"
    fi
    while IFS=$'\t' read -r unit _; do
        if [[ $unit =~ $batch_pattern$ || ($unit == "$root"/* && $unit != "$build"/*) ]] &&
            grep -qxF "$unit" "$work/compiled"; then
            add_unit "$unit"
            found=true
        fi
    done < <(awk -F'\t' -v header="$1" '$2 == header' "$work/deps")
    $found || return 1
    checked_headers+=("${1#"$root"/}")
}

whole_set=false
if [[ -n $base ]]; then
    if ! git -C "$root" rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
        echo "lint: $base is not a commit" >&2
        exit 2
    fi
    # What the work tree holds that BASE did not, new files not yet added included.
    mapfile -t changed < <(cd "$root" && {
        git diff --name-only --diff-filter=d "$base" --
        git ls-files --others --exclude-standard
    } | grep -E '\.(cpp|h)$' | sort -u)
    for file in "${changed[@]}"; do
        case $file in
        *.h) add_header "$root/$file" || true ;;
        *) add_source "$root/$file" || true ;;
        esac
    done
    if [[ ${#units[@]} -eq 0 ]]; then
        echo "lint: nothing that the build compiles has changed since $base"
        exit 0
    fi
elif [[ ${#files[@]} -gt 0 ]]; then
    for file in "${files[@]}"; do
        if [[ $file == *.h ]]; then
            add_header "$file" && continue
        elif grep -qxF "$file" "$work/compiled"; then
            add_unit "$file"
            continue
        fi
        echo "lint: skipped, not in the build: ${file#"$root"/}" >&2
    done
else
    whole_set=true
    folders=(src)
    $all && folders+=(tests bench)
    # Only what the build compiles: not the fixtures of the tests, which are never
    # compiled, nor fuzz/, a build of its own.
    mapfile -t sources < <(cd "$root" && git ls-files -- "${folders[@]/%//*.cpp}" |
        sed "s|^|$root/|")
    for source in "${sources[@]}"; do
        add_source "$source" || true
    done
fi
if [[ ${#units[@]} -eq 0 ]]; then
    echo "lint: nothing to check" >&2
    exit 1
fi

# The sources that the runs check (one that two targets compile, in two batches, once).
mapfile -t checked < <(for unit in "${units[@]}"; do
    if [[ $unit =~ $batch_pattern$ ]]; then
        awk -F'\t' -v batch="$unit" '$1 == batch { print $2 }' "$work/batches"
    else
        echo "$unit"
    fi
done | sort -u)

start=$SECONDS
# One log and exit status per run, so that parallel runs do not mix their output; the
# batches with the most sources first, so that no long one is left to run alone at the
# end. The build's compiler may be GCC, some of whose warning options clang does not
# know. A batch includes its sources, which bugprone-suspicious-include reports (only
# as a warning here, left out of the findings below).
for unit in "${units[@]}"; do
    printf '%s\t%s\n' "${batch_size[$unit]:-1}" "$unit"
done | sort -t $'\t' -k1,1nr | cut -f2 | tr '\n' '\0' | xargs -0 -P "$jobs" -I{} bash -c '
    log=$2/$(echo "$3" | tr / _)
    status=0
    "$0" -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option \
        --warnings-as-errors=-bugprone-suspicious-include "$3" >"$log.log" 2>&1 ||
        status=$?
    echo "$status" >"$log.status"
' "$tidy" "$work" "$work" {}
elapsed=$((SECONDS - start))

# Findings as FILE:LINE:COLUMN: MESSAGE [CHECK]: with the path made plain (a header
# reached through the include root is named src/app/../app/x.h) and relative to the
# root, each once, though a header's come from every run that includes it. A batch's
# own lines are the build's, not ours.
findings_of() {
    sed -n -E 's/^(\/[^:]+:[0-9]+:[0-9]+): (warning|error): (.*) \[([^]]+)\]$/\1: \3 [\4]/p' "$@" |
        sed -E -e 's/,-warnings-as-errors\]$/]/' -e ':a' -e 's#/[^/]+/\.\./#/#' -e 'ta' |
        grep -Ev "^[^:]+$batch_pattern:[0-9]+:[0-9]+: .* \[bugprone-suspicious-include\]$" || true
}

status=0
# A run that failed without a finding to show for it (a crash, a bad command line).
for unit in "${units[@]}"; do
    log=$work/$(echo "$unit" | tr / _)
    if [[ $(<"$log.status") -ne 0 && -z $(findings_of "$log.log") ]]; then
        echo "lint: clang-tidy failed on ${unit#"$root"/}:" >&2
        cat "$log.log" >&2
        status=1
    fi
done

findings_of "$work"/*.log | sed "s|^$root/||" |
    sort -t: -k1,1 -k2,2n -k3,3n -u >"$work/findings"

classify_findings tidy "$work/findings" "$work/new" "$work/known"
# An entry that no longer matches has been fixed (or its file renamed): it must go, so
# that the list only shrinks. Only the entries of files that this run looked at count.
checked_entries=("${checked[@]#"$root"/}" "${checked_headers[@]}")
$whole_set && checked_entries+=("src/*.h")
stale_known_findings tidy "$work/findings" "$work/stale" "${checked_entries[@]}"

if [[ -s $work/known ]]; then
    echo "== lint: $(wc -l <"$work/known") known finding(s), still to be fixed:"
    sed 's/^/  /' "$work/known"
fi
if [[ -s $work/new ]]; then
    echo "== lint: $(wc -l <"$work/new") finding(s):"
    cat "$work/new"
    status=1
fi
if [[ -s $work/stale ]]; then
    echo "== lint: listed in scripts/known-findings.txt but no longer found; remove:"
    sed 's/^/  /' "$work/stale"
    status=1
fi
echo "lint: ${#checked[@]} source(s) in ${#units[@]} run(s) of clang-tidy, ${elapsed} s on $jobs job(s)"
exit "$status"
