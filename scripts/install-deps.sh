#!/usr/bin/env bash
# Installs the Debian packages that Keyloft needs and that are missing.
# Usage: install-deps.sh [build|test]   (test adds the tools the test suite uses)
# Quiet and quick when everything is already there.
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libpulse-dev qt6-qpa-plugins libgl-dev libxkbcommon-dev
    libqt6svg6
    fonts-dejavu-core fonts-liberation2
)
test_packages=(
    pulseaudio pulseaudio-utils sox multimon-ng xvfb xauth
    clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14 git
    desktop-file-utils appstream cw
    dpkg-dev x11-utils openbox xdotool
    pipewire pipewire-pulse wireplumber dbus dbus-user-session
    util-linux
)

wanted=("${build_packages[@]}")
if [[ "${1:-build}" == test ]]; then
    wanted+=("${test_packages[@]}")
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
