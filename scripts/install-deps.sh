#!/usr/bin/env bash
# Installs the Debian packages that Keyloft needs and that are missing.
# Usage: install-deps.sh [build|test|check]   (test adds the tools the test suite uses,
# clang-tidy and jq among them for the test of the lint's setup, at-spi2-core and
# Python's AT-SPI bindings for the walk of the windows as a screen reader; check those of
# check.sh: clang for the fuzz targets, clang-format, and the X test extension that the
# drill's benchmark presses keys with)
# Quiet and quick when everything is already there.
# KEYLOFT_SKIP_DEPS=1 skips it all, for a system whose packages are looked after some
# other way. On a system without dpkg and apt-get it names the Debian packages needed
# and stops, unless KEYLOFT_SKIP_DEPS=1 says to go on without them.
set -euo pipefail

skip=false
[[ -n ${KEYLOFT_SKIP_DEPS:-} && ${KEYLOFT_SKIP_DEPS} != 0 ]] && skip=true
if $skip && command -v dpkg-query >/dev/null && command -v apt-get >/dev/null; then
    exit 0
fi

build_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libpulse-dev libsndfile1-dev qt6-qpa-plugins libgl-dev libxkbcommon-dev
    flite1-dev
    libqt6svg6
    fonts-dejavu-core fonts-liberation2
)
test_packages=(
    pulseaudio pulseaudio-utils sox multimon-ng xvfb xauth git
    desktop-file-utils appstream cw
    dpkg-dev x11-utils openbox xdotool
    pipewire pipewire-pulse wireplumber dbus dbus-user-session
    util-linux
    clang-tidy-14 jq
    at-spi2-core python3-gi gir1.2-atspi-2.0
)
check_packages=(
    clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
    libxtst-dev jq
)

case ${1:-build} in
build | test | check) ;;
*)
    echo "usage: $(basename "$0") [build|test|check]" >&2
    exit 2
    ;;
esac
wanted=("${build_packages[@]}")
if [[ ${1:-build} != build ]]; then
    wanted+=("${test_packages[@]}")
fi
if [[ ${1:-build} == check ]]; then
    wanted+=("${check_packages[@]}")
fi

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "install-deps: no dpkg or apt-get here, so nothing is checked or installed." >&2
    echo "Keyloft needs these Debian 12 packages, or what this system has in their place:" >&2
    line="   "
    for pkg in "${wanted[@]}"; do
        if ((${#line} + ${#pkg} > 88)); then
            echo "$line" >&2
            line="   "
        fi
        line+=" $pkg"
    done
    echo "$line" >&2
    if $skip; then
        echo "KEYLOFT_SKIP_DEPS is set: going on as if they were installed." >&2
        exit 0
    fi
    echo "Install them, then run again with KEYLOFT_SKIP_DEPS=1 to go on." >&2
    exit 1
fi

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null | grep -qx installed; then
        missing+=("$pkg")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
