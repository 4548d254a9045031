#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over the project's sources, using
# the compile commands of a build that has been built (moc's output must exist). Any
# finding fails the run, except those listed in scripts/known-findings.txt.
# Usage: lint.sh [--all] [FILE...]
#   default: every source under src/, with the project's headers it includes (those
#   that .clang-tidy's HeaderFilterRegex names: every header under src/); --all: the
#   sources of tests/ and bench/ too; FILE...: only these.
# Build folder: build/ (or $KEYLOFT_BUILD_DIR). Parallel jobs: $KEYLOFT_LINT_JOBS, or
# one per processor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYLOFT_BUILD_DIR:-$root/build}
jobs=${KEYLOFT_LINT_JOBS:-$(nproc)}
source "$root/scripts/lib/known-findings.sh"

all=false
files=()
for arg in "$@"; do
    case $arg in
    --all) all=true ;;
    -*)
        echo "usage: $(basename "$0") [--all] [FILE...]" >&2
        exit 2
        ;;
    *) files+=("$(realpath -m "$arg")") ;;
    esac
done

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
# A unity build compiles its sources in batches (.../Unity/unity_N_cxx.cxx, each
# including a few sources), and has compile commands only for the batches: each source
# gets the command of its batch.
database=$work/compile_commands.json
jq -r '.[].file | select(test("/Unity/unity_[0-9]+_cxx\\.cxx$"))' \
    "$build/compile_commands.json" |
    xargs -r grep -H '^#include "' |
    sed -E 's/^([^:]+):#include "(.*)"$/\1\t\2/' >"$work/batches"
jq --rawfile batches "$work/batches" '
    ($batches | split("\n") | map(select(length > 0) | split("\t"))
        | group_by(.[0]) | map({key: .[0][0], value: map(.[1])}) | from_entries) as $sources
    | [.[] | . as $entry
        | if $sources[$entry.file] then
              $sources[$entry.file][] as $source
              | $entry + {file: $source, command: ($entry.command | split($entry.file) | join($source))}
          else $entry end]' "$build/compile_commands.json" >"$database"

whole_set=false
if [[ ${#files[@]} -eq 0 ]]; then
    whole_set=true
    folders=(src)
    $all && folders+=(tests bench)
    mapfile -t files < <(cd "$root" && git ls-files -- "${folders[@]/%//*.cpp}" |
        sed "s|^|$root/|")
fi
# Only what the build compiles has compile commands: not the fixtures of the tests,
# which are never compiled, nor fuzz/, a build of its own. Only a file asked for by
# name is worth a word when it is left out.
built=()
for file in "${files[@]}"; do
    if grep -qF "\"file\": \"$file\"" "$database"; then
        built+=("$file")
    elif ! $whole_set; then
        echo "lint: skipped, not in the build: ${file#"$root"/}" >&2
    fi
done
if [[ ${#built[@]} -eq 0 ]]; then
    echo "lint: nothing to check" >&2
    exit 1
fi

start=$SECONDS
# One log and exit status per file, so that parallel runs do not mix their output. The
# build's compiler may be GCC, some of whose warning options clang does not know.
printf '%s\0' "${built[@]}" | xargs -0 -P "$jobs" -I{} bash -c '
    log=$2/$(echo "$3" | tr / _)
    status=0
    "$0" -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$3" >"$log.log" 2>&1 ||
        status=$?
    echo "$status" >"$log.status"
' "$tidy" "$work" "$work" {}
elapsed=$((SECONDS - start))

status=0
# A run that failed without a finding to show for it (a crash, a bad command line).
for file in "${built[@]}"; do
    log=$work/$(echo "$file" | tr / _)
    if [[ $(<"$log.status") -ne 0 ]] &&
        ! grep -Eq '^/[^:]+:[0-9]+:[0-9]+: (warning|error): ' "$log.log"; then
        echo "lint: clang-tidy failed on ${file#"$root"/}:" >&2
        cat "$log.log" >&2
        status=1
    fi
done

# Findings as FILE:LINE:COLUMN: MESSAGE [CHECK]: with the path made plain (a header
# reached through the include root is named src/app/../app/x.h) and relative to the
# root, each once, though a header's come from every file that includes it.
cat "$work"/*.log |
    sed -n -E 's/^(\/[^:]+:[0-9]+:[0-9]+): (warning|error): (.*) \[([^]]+)\]$/\1: \3 [\4]/p' |
    sed -E -e 's/,-warnings-as-errors\]$/]/' -e ':a' -e 's#/[^/]+/\.\./#/#' -e 'ta' -e "s|^$root/||" |
    sort -t: -k1,1 -k2,2n -k3,3n -u >"$work/findings"

classify_findings tidy "$work/findings" "$work/new" "$work/known"
# An entry that no longer matches has been fixed (or its file renamed): it must go, so
# that the list only shrinks. Only the entries of files that this run looked at count.
checked=("${built[@]#"$root"/}")
$whole_set && checked+=("src/*.h")
stale_known_findings tidy "$work/findings" "$work/stale" "${checked[@]}"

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
echo "lint: ${#built[@]} file(s) in ${elapsed} s on $jobs job(s)"
exit "$status"
