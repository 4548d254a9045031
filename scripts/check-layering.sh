#!/usr/bin/env bash
# Holds the #include lines of each library folder to the layering of the libraries:
# a library may include its own headers and those of the folders its rule names, and
# no others. Every library exports the source root as its include root, so the
# compiler would accept any project header anywhere; this check is what keeps the
# keying core free of Qt and the shell free of the sound path.
# Usage: check-layering.sh [SOURCE_ROOT]   (default: src/ of this checkout)
# Reads every source and header under each folder of SOURCE_ROOT. Prints each include
# that breaks a rule as "FILE:LINE: #include PATH reaches FOLDER; RULE", and each
# folder that has no rule, and fails if there is any.
set -euo pipefail
export LC_ALL=C

rules=$(dirname "$0")/layering-rules.txt
if [[ ${1:-} == --rules ]]; then
    rules=${2:?usage: $(basename "$0") [--rules FILE] [SOURCE_ROOT]}
    shift 2
fi
if [[ $# -gt 1 || ${1:-} == -* ]]; then
    echo "usage: $(basename "$0") [--rules FILE] [SOURCE_ROOT]" >&2
    exit 2
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
if [[ ! -f $rules ]]; then
    echo "check-layering: no rules file $rules" >&2
    exit 2
fi

# The folders each library may include besides itself; * is every folder. A folder
# inside a library that has a rule of its own (app/widgets) is a unit of its own: its
# files are held to its rule, and an include that reaches it reaches that unit.
declare -A allowed=()
while IFS= read -r line || [[ -n $line ]]; do
    line=${line%%#*}
    [[ $line == *:* ]] || continue
    unit=${line%%:*}
    unit=${unit//[[:space:]]/}
    read -r -a targets <<<"${line#*:}"
    allowed[$unit]=${targets[*]}
done <"$rules"

# The rules themselves may not let two units include each other, however far round:
# a loop makes the units one, whatever their folders say.
loops=0
declare -A state=()
visit() {
    local unit=$1 path=$2 next
    state[$unit]=open
    for next in ${allowed[$unit]}; do
        [[ $next == "*" || ! -v allowed[$next] ]] && continue
        if [[ ${state[$next]:-} == open ]]; then
            echo "layering rules: ${path#* } -> $next is a loop"
            loops=$((loops + 1))
        elif [[ -z ${state[$next]:-} ]]; then
            visit "$next" "$path -> $next"
        fi
    done
    state[$unit]=done
}
for unit in $(printf '%s\n' "${!allowed[@]}" | sort); do
    [[ -z ${state[$unit]:-} ]] && visit "$unit" " $unit"
done
if ((loops > 0)); then
    echo "check-layering: the rules in $rules hold $loops loop(s)" >&2
    exit 1
fi
if [[ ! -d $root ]]; then
    echo "check-layering: no folder $root" >&2
    exit 2
fi
root=$(cd "$root" && pwd)
# Files are named from the root's parent, as in src/keying/codetable.cpp.
shown=$(basename "$root")

# Sets `normal` to PATH with "." and ".." resolved; fails when PATH leaves the root.
normalize() {
    local part parts=() out=()
    IFS=/ read -r -a parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in
        "" | .) ;;
        ..)
            ((${#out[@]} > 0)) || return 1
            unset 'out[${#out[@]}-1]'
            ;;
        *) out+=("$part") ;;
        esac
    done
    normal=$(
        IFS=/
        echo "${out[*]}"
    )
}

# Sets `unit` to the unit that the root-relative PATH lies in: its first folder, or
# its first two where those have a rule of their own.
unit_of() {
    local first=${1%%/*} rest=${1#*/}
    unit=$first
    if [[ $rest == */* && -v allowed[$first/${rest%%/*}] ]]; then
        unit=$first/${rest%%/*}
    fi
}

# Sets `target` to the library folder that an include reaches, or to "" for a header
# outside the project (Qt, the system, files that moc or uic generate). FOLDER is the
# including file's folder under the root; FORM is " or <.
target_of() {
    local folder=$1 form=$2 path=$3 normal
    target=""
    # A quoted include is looked up beside the including file first.
    if [[ $form == '"' ]] && normalize "$folder/$path" && [[ -f $root/$normal ]]; then
        unit_of "$normal"
        target=$unit
        return
    fi
    # Then under the include root, which every library exports.
    if normalize "$path" && [[ $normal == */* && -d $root/${normal%%/*} ]]; then
        unit_of "$normal"
        target=$unit
    fi
}

rule_of() {
    local library=$1
    if [[ -z ${allowed[$library]} ]]; then
        echo "$library may include only itself"
    else
        echo "$library may include only itself and ${allowed[$library]// /, }"
    fi
}

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
violations=0
sources=0
for dir in "$root"/*/ "$root"/*/*/; do
    library=${dir#"$root"/}
    library=${library%/}
    # A folder inside a library is checked as a unit only where it has a rule.
    [[ $library == */* && ! -v allowed[$library] ]] && continue
    if [[ ! -v allowed[$library] ]]; then
        echo "$shown/$library: no layering rule for the folder $library"
        violations=$((violations + 1))
        continue
    fi
    [[ ${allowed[$library]} == "*" ]] && continue
    while IFS= read -r -d '' file; do
        relative=${file#"$root"/}
        unit_of "$relative"
        # Files of a unit inside this folder are held to that unit's rule.
        [[ $unit == "$library" ]] || continue
        sources=$((sources + 1))
        folder=${relative%/*}
        number=0
        while IFS= read -r line || [[ -n $line ]]; do
            number=$((number + 1))
            [[ $line =~ $include_pattern ]] || continue
            form=${BASH_REMATCH[1]}
            path=${BASH_REMATCH[2]}
            target_of "$folder" "$form" "$path"
            [[ -z $target || $target == "$library" ]] && continue
            [[ " ${allowed[$library]} " == *" $target "* ]] && continue
            if [[ $form == '"' ]]; then
                shown_include="\"$path\""
            else
                shown_include="<$path>"
            fi
            echo "$shown/$relative:$number: #include $shown_include reaches $target;" \
                "$(rule_of "$library")"
            violations=$((violations + 1))
        done <"$file"
    done < <(find "$dir" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' \
        -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.inl' \) -print0 |
        sort -z)
done

if ((violations > 0)); then
    echo "check-layering: $violations break(s) of the layering in $root" >&2
    exit 1
fi
# A root without sources would pass vacuously, say when it is the wrong folder.
if ((sources == 0)); then
    echo "check-layering: no sources to check in the library folders of $root" >&2
    exit 2
fi
