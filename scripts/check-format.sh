#!/usr/bin/env bash
# Checks that the C++ sources (every .cpp and .h file that git tracks, or would track)
# are laid out as .clang-format says, and lists those that are not, except those listed
# in scripts/known-findings.txt. With --fix, formats them in place instead.
# Usage: check-format.sh [--fix] [FILE...]   (FILE...: only these)
# Needs clang-format 14, Debian 12's: another version lays some code out otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/known-findings.sh"

fix=false
files=()
for arg in "$@"; do
    case $arg in
    --fix) fix=true ;;
    -*)
        echo "usage: $(basename "$0") [--fix] [FILE...]" >&2
        exit 2
        ;;
    *) files+=("$(realpath --relative-to="$root" "$arg")") ;;
    esac
done

format=${KEYLOFT_CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [[ -z $format ]]; then
    echo "check-format: clang-format is missing (scripts/install-deps.sh check installs it)" >&2
    exit 1
fi
if ! "$format" --version | grep -q 'version 14\.'; then
    echo "check-format: $format is not clang-format 14: $("$format" --version)" >&2
    exit 1
fi

cd "$root"
whole_set=false
if [[ ${#files[@]} -eq 0 ]]; then
    whole_set=true
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
fi

if $fix; then
    "$format" -i -- "${files[@]}"
    exit 0
fi

start=$SECONDS
work=$(mktemp -d -t keyloft-format.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Each misplaced stretch is an error naming its file; the offenders are those files.
"$format" --dry-run --Werror -- "${files[@]}" 2>"$work/report" || true
sed -n -E 's/^([^:]+):[0-9]+:[0-9]+: error: .*/\1/p' "$work/report" | sort -u >"$work/offenders"
# A failure that names no file (a broken .clang-format, a missing file).
if [[ ! -s $work/offenders ]] && grep -q . "$work/report"; then
    cat "$work/report" >&2
    exit 1
fi

classify_findings format "$work/offenders" "$work/new" "$work/known"
if $whole_set; then
    stale_known_findings format "$work/offenders" "$work/stale" "*"
else
    stale_known_findings format "$work/offenders" "$work/stale" "${files[@]}"
fi

status=0
if [[ -s $work/known ]]; then
    echo "== format: $(wc -l <"$work/known") known offender(s), still to be formatted:"
    sed 's/^/  /' "$work/known"
fi
if [[ -s $work/new ]]; then
    echo "== format: not laid out as .clang-format says (scripts/check-format.sh --fix FILE):"
    sed 's/^/  /' "$work/new"
    status=1
fi
if [[ -s $work/stale ]]; then
    echo "== format: listed in scripts/known-findings.txt but laid out well now; remove:"
    sed 's/^/  /' "$work/stale"
    status=1
fi
echo "format: ${#files[@]} file(s) in $((SECONDS - start)) s"
exit "$status"
