#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the application.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/prepare.sh"
exec "${BUILD_DIR:-$root/build}/app/Wendolax" "$@"
