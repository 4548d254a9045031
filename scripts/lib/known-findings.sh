# Reading scripts/known-findings.txt, for check-format.sh and lint.sh; sourced.
# Each entry there is "KIND KEY": KIND is format or tidy; KEY is the finding as the
# script prints it, less the line and column (so that an entry outlives edits above
# it): a file name for format, "FILE: MESSAGE [CHECK]" for tidy.

known_findings_file=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/known-findings.txt

# The key of a finding "FILE:LINE:COLUMN: MESSAGE [CHECK]" (or of a bare file name).
finding_key() {
    sed -E 's/^([^:]+):[0-9]+:[0-9]+: /\1: /'
}

# Prints the keys listed for KIND.
known_keys() {
    [[ -f $known_findings_file ]] || return 0
    sed -n "s/^$1 //p" "$known_findings_file"
}

# classify_findings KIND FINDINGS NEW KNOWN: splits the lines of FINDINGS into those
# not listed for KIND (to NEW) and those listed (to KNOWN).
classify_findings() {
    local kind=$1 findings=$2 new=$3 known=$4 line key
    local -A listed=()
    while IFS= read -r key; do
        listed[$key]=1
    done < <(known_keys "$kind")
    : >"$new"
    : >"$known"
    while IFS= read -r line; do
        key=$(finding_key <<<"$line")
        if [[ -v listed[$key] ]]; then
            echo "$line" >>"$known"
        else
            echo "$line" >>"$new"
        fi
    done <"$findings"
}

# stale_known_findings KIND FINDINGS STALE PATTERN...: writes to STALE the entries of
# KIND that match no line of FINDINGS, among those whose file matches a PATTERN (a
# glob: the files this run has checked).
stale_known_findings() {
    local kind=$1 findings=$2 stale=$3 key file pattern
    shift 3
    local -A found=()
    while IFS= read -r key; do
        found[$key]=1
    done < <(finding_key <"$findings")
    : >"$stale"
    while IFS= read -r key; do
        [[ -v found[$key] ]] && continue
        file=${key%%: *}
        for pattern in "$@"; do
            # shellcheck disable=SC2053 # the pattern is a glob on purpose
            if [[ $file == $pattern ]]; then
                echo "$kind $key" >>"$stale"
                break
            fi
        done
    done < <(known_keys "$kind")
}
