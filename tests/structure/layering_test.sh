#!/usr/bin/env bash
# Shows that check-layering.sh finds what it is for. The tree layering/ holds, in each
# library folder, includes that its rule allows (beside the file, through the include
# root, through "..", of headers outside the project, commented out) and includes that
# it forbids (quoted, in angle brackets, through "..", spaced out), and a folder that
# has no rule. The checker must report exactly the forbidden ones, listed in
# layering-expected.txt, and fail; on a folder that is missing or holds no sources it
# must fail too, rather than pass having checked nothing. Rules that let rooms include
# each other, however far round, it must refuse before it reads a source.
# Usage: layering_test.sh CHECKER
set -euo pipefail
checker=${1:?usage: layering_test.sh CHECKER}
here=$(cd "$(dirname "$0")" && pwd)
empty=$(mktemp -d -t keyloft-layering.XXXXXX)
mkdir -p "$empty/keying" "$empty/app"

failures=0
loop=$(mktemp -t keyloft-layering-loop.XXXXXX)
trap 'rm -rf "$empty" "$loop"' EXIT
echo "layering rules: app/course -> app/menu -> app/drill -> app/course is a loop" >"$loop"
# Case: rules, root, the exit status wanted, the file its output must match ("" for any).
cases=(
    "$here/layering-rules.txt" "$here/layering" 1 "$here/layering-expected.txt"
    "$here/layering-rules.txt" "$here/no-such-folder" 2 ""
    "$here/layering-rules.txt" "$empty" 2 ""
    "$here/layering-loop-rules.txt" "$here/layering" 1 "$loop"
)
for ((i = 0; i < ${#cases[@]}; i += 4)); do
    rules=${cases[i]} root=${cases[i + 1]} wanted_status=${cases[i + 2]}
    wanted_output=${cases[i + 3]}
    status=0
    output=$("$checker" --rules "$rules" "$root" 2>/dev/null) || status=$?
    if [[ $status -ne $wanted_status ]]; then
        echo "FAIL: on ${root##*/} the checker exits with $status, not $wanted_status" >&2
        failures=$((failures + 1))
    fi
    if [[ -n $wanted_output ]] && ! diff -u "$wanted_output" - <<<"$output" >&2; then
        echo "FAIL: on ${root##*/} the checker reports other lines than the wanted (above)" >&2
        failures=$((failures + 1))
    fi
done
[[ $failures -eq 0 ]] || exit 1
echo "the checker reports the $(wc -l <"$here/layering-expected.txt") breaks of the fixture"
