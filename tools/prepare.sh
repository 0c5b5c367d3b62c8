#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install the Debian packages that are
# missing, then configure and build into build/ (or $BUILD_DIR).
#   tools/prepare.sh          the program and its sample data (tools/packages.txt)
#   tools/prepare.sh --tests  everything, tests and benchmarks included
#                             (tools/packages.txt and tools/test-packages.txt)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

tests=0
[[ "${1:-}" == --tests ]] && tests=1
lists=("$root/tools/packages.txt")
((tests)) && lists+=("$root/tools/test-packages.txt")

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < <(cat "${lists[@]}")
if ((${#missing[@]})); then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}" >&2
      echo "Run this as root, or install sudo, to let it install them." >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  # Through env: sudo would drop the variable, and a package could then stop to ask.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${BUILD_DIR:-$root/build}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cache="$build_dir/CMakeCache.txt"
if ((tests)); then
  # A folder the program alone was built in learns about the tests.
  if [[ ! -f "$cache" ]] || grep -q '^WENDOLAX_BUILD_TESTS:BOOL=OFF' "$cache"; then
    cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DWENDOLAX_BUILD_TESTS=ON -DWENDOLAX_BUILD_BENCH=ON
  fi
  cmake --build "$build_dir" -j "$(nproc)"
else
  # Without the test packages the test tree cannot even be configured.
  if [[ ! -f "$cache" ]]; then
    cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DWENDOLAX_BUILD_TESTS=OFF -DWENDOLAX_BUILD_BENCH=OFF
  fi
  cmake --build "$build_dir" -j "$(nproc)" --target Wendolax sample_data
fi
