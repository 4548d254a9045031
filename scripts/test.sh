#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
"$root/scripts/build.sh"
cd "${KEYLOFT_BUILD_DIR:-$root/build}"
# Through a private sound server, so that the sound path is tested for real.
"$root/scripts/with-pulse.sh" ctest --output-on-failure -j"$(nproc)"
