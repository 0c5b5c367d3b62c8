#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/prepare.sh" --tests
cd "${BUILD_DIR:-$root/build}"
# Every test carries its own time limit (tests/CMakeLists.txt): one that
# hangs fails instead of stalling the run.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
