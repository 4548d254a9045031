#!/usr/bin/env bash
# Installs what is missing, builds, and starts Keyloft on the user's desktop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build
"$root/scripts/build.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "keyloft: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session." >&2
    exit 1
fi
exec "${KEYLOFT_BUILD_DIR:-$root/build}/src/app/keyloft"
