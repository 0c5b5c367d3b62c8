#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install the Debian packages that are
# missing, then configure and build into build/ (or $BUILD_DIR).
#   tools/prepare.sh          the program and its sample data (tools/packages.txt)
#   tools/prepare.sh --tests  the program and every test
#                             (tools/packages.txt and tools/test-packages.txt)
#   tools/prepare.sh --bench  the same and the benchmark programs of bench/
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/build-jobs.sh"

tests=0
bench=0
case "${1:-}" in
  --tests) tests=1 ;;
  --bench) tests=1; bench=1 ;;
  "") ;;
  *) echo "usage: tools/prepare.sh [--tests | --bench]" >&2; exit 2 ;;
esac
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
configure=()
command -v ninja >/dev/null && configure=(-G Ninja)
cache="$build_dir/CMakeCache.txt"
# A new folder is made with clang: it compiles the tests' unoptimised code in
# less than half of g++'s time. A CXX of the caller's own wins, and a folder
# keeps the compiler it was made with.
if [[ ! -f "$cache" && -z ${CXX:-} ]] && command -v clang++-14 >/dev/null; then
  configure+=(-DCMAKE_CXX_COMPILER=clang++-14)
fi
if ((tests)); then
  # No test runs the benchmarks, and on a small machine they are a fifth of the
  # build: a new folder gets them with --bench only. A folder the program alone
  # was built in learns about the tests; one that has the benchmarks keeps them.
  args=(-DWENDOLAX_BUILD_TESTS=ON)
  if ((bench)); then
    args+=(-DWENDOLAX_BUILD_BENCH=ON)
  elif [[ ! -f "$cache" ]]; then
    args+=(-DWENDOLAX_BUILD_BENCH=OFF)
  fi
  if [[ ! -f "$cache" ]] || grep -q '^WENDOLAX_BUILD_TESTS:BOOL=OFF' "$cache" ||
     { ((bench)) && grep -q '^WENDOLAX_BUILD_BENCH:BOOL=OFF' "$cache"; }; then
    cmake -S "$root" -B "$build_dir" "${configure[@]}" -DCMAKE_BUILD_TYPE=Release "${args[@]}"
  fi
  cmake --build "$build_dir" -j "$(build_jobs)"
else
  # Without the test packages the test tree cannot even be configured.
  if [[ ! -f "$cache" ]]; then
    cmake -S "$root" -B "$build_dir" "${configure[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DWENDOLAX_BUILD_TESTS=OFF -DWENDOLAX_BUILD_BENCH=OFF
  fi
  cmake --build "$build_dir" -j "$(build_jobs)" --target Wendolax sample_data
fi
