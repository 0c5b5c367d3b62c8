#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/prepare.sh"
cd "${BUILD_DIR:-$root/build}"
# A test that hangs fails after five minutes instead of stalling the run.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "$(nproc)"
