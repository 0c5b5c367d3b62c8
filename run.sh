#!/usr/bin/env bash
# Installs what the program needs, builds it (Release) with its sample data and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/prepare.sh"
exec "${BUILD_DIR:-$root/build}/app/Wendolax" "$@"
