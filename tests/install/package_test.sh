#!/usr/bin/env bash
# Builds the Debian package with CPack into a temporary folder and checks what apt
# and dpkg will see: its control fields (name, section, maintainer, description, the
# Qt libraries and the plugins it depends on) and its files, all under /usr.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: package_test.sh BUILD_DIR}
id=org.keyloft.Keyloft

out=$(mktemp -d -t keyloft-package.XXXXXX)
trap 'rm -rf "$out"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    echo "FAIL: cpack could not build the package:" >&2
    cat "$out/cpack.log" >&2
    exit 1
fi
debs=("$out"/keyloft_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    echo "FAIL: expected one keyloft_*.deb, cpack wrote: $(ls "$out")" >&2
    exit 1
fi
deb=${debs[0]}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
field() { dpkg-deb --field "$deb" "$1"; }

[[ $(field Package) == keyloft ]] || fail "Package: $(field Package)"
[[ $(field Section) == hamradio ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer is not 'Name <address>': $(field Maintainer)"
[[ -n $(field Version) ]] || fail "no Version"
[[ ${deb##*/} == "keyloft_$(field Version)_$(field Architecture).deb" ]] ||
    fail "the file name ${deb##*/} does not follow name_version_architecture.deb"
description=$(field Description)
[[ $(head -n 1 <<<"$description") == "Morse code reception trainer" ]] ||
    fail "the Description's synopsis: $(head -n 1 <<<"$description")"
[[ $(wc -l <<<"$description") -gt 1 ]] || fail "the Description has no long text"

# Linked libraries (from dpkg-shlibdeps), plugins and fonts (declared), each by name.
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libpulse0 libsndfile1 \
    qt6-qpa-plugins libqt6svg6 fonts-liberation2; do
    grep -E -q "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{ print $1, $6 }')
for wanted in "-rwxr-xr-x ./usr/bin/keyloft" \
    "-rwxr-xr-x ./usr/bin/keyloft-export" \
    "-rw-r--r-- ./usr/share/applications/$id.desktop" \
    "-rw-r--r-- ./usr/share/metainfo/$id.metainfo.xml" \
    "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/$id.png" \
    "-rw-r--r-- ./usr/share/doc/keyloft/copyright"; do
    grep -q -x -F -- "$wanted" <<<"$contents" || fail "the package lacks: $wanted"
done
outside=$(awk '$2 != "./" && $2 !~ /^\.\/usr\// { print $2 }' <<<"$contents")
[[ -z $outside ]] || fail "files outside /usr: $outside"

if [[ $failures -gt 0 ]]; then
    exit 1
fi
echo "${deb##*/}: Depends: $depends"
