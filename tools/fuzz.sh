#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs them.
#
#   tools/fuzz.sh [seconds]   every target for that long (default 60), growing
#                             its corpus in $FUZZ_WORK/corpus/<target>
#   tools/fuzz.sh --ci        every target 20 s over its seeds alone, then every
#                             file of tests/fuzz/regressions/<target>/ once
#
# Prints per target: executions, executions per second, coverage and findings
# with their reproducers. Exits non-zero when anything was found.
# FUZZ_WORK (default /tmp/wendolax-fuzz) keeps corpora, findings and logs out of
# the tree; FUZZ_BUILD_DIR overrides build-fuzz/; FUZZ_JOBS targets run at once
# (default: the number of processors).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/build-jobs.sh"

ci=0
seconds=60
case "${1:-}" in
  --ci) ci=1; seconds=20 ;;
  "") ;;
  *[!0-9]*) echo "usage: tools/fuzz.sh [seconds] | --ci" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
work=${FUZZ_WORK:-/tmp/wendolax-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
fuzzdir=$root/tests/fuzz

if ! command -v clang++-14 >/dev/null; then
  echo "clang++-14 is missing: run tools/prepare.sh --tests (it installs tools/test-packages.txt)" >&2
  exit 1
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DFUZZ=ON \
    -DWENDOLAX_BUILD_TESTS=OFF -DWENDOLAX_BUILD_BENCH=OFF >/dev/null || exit 1
fi
cmake --build "$build" -j "$(build_jobs)" --target fuzz || exit 1

targets=()
for src in "$fuzzdir"/fuzz_*.cpp; do
  t=$(basename "$src" .cpp)
  # libFuzzer refuses a missing corpus folder; say which one instead.
  [[ -d $fuzzdir/seeds/$t ]] || { echo "no seeds for $t: add them to tests/fuzz/make_seeds.py and run it" >&2; exit 1; }
  targets+=("$t")
done

run=$work/run-$(date +%Y%m%d-%H%M%S)
mkdir -p "$run"
export QT_QPA_PLATFORM=offscreen
# Leaks are findings too; an input that stalls 30 s or wants 2 GB is one as well.
common=(-timeout=30 -rss_limit_mb=2048 -print_final_stats=1)

fuzz_one() {
  local t=$1 bin=$build/tests/fuzz/$1 corpus dict=()
  local findings=$run/findings/$t
  mkdir -p "$findings"
  if ((ci)); then
    corpus=$run/corpus/$t   # thrown away: CI starts from the seeds every time
  else
    corpus=$work/corpus/$t
  fi
  mkdir -p "$corpus"
  [[ $t == fuzz_workbook* || $t == fuzz_compound_file ]] && dict=(-dict="$fuzzdir/workbook.dict")
  [[ $t == fuzz_drawing* ]] && dict=(-dict="$fuzzdir/drawing.dict")
  "$bin" "${common[@]}" "${dict[@]}" -max_total_time="$seconds" \
    -artifact_prefix="$findings/" "$corpus" "$fuzzdir/seeds/$t" >"$run/$t.log" 2>&1
  echo $? >"$run/$t.rc"
}

regressions_one() {
  local t=$1 dir=$fuzzdir/regressions/$1
  local files=("$dir"/*)
  [[ -e ${files[0]} ]] || { echo 0 >"$run/$t.reg.rc"; return; }
  "$build/tests/fuzz/$t" "${common[@]}" "${files[@]}" >"$run/$t.reg.log" 2>&1
  echo $? >"$run/$t.reg.rc"
}

# A simple pool: at most $jobs targets at once.
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
  fuzz_one "$t" &
done
wait
for t in "${targets[@]}"; do regressions_one "$t"; done

status=0
printf '%-22s %12s %10s %8s %8s  %s\n' target executions exec/s cov ft findings
for t in "${targets[@]}"; do
  log=$run/$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  # libFuzzer also keeps inputs slower than 10 s ("slow-unit-"); only a
  # crash, leak, timeout or memory overrun is a finding.
  found=$(find "$run/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
  slow=$(find "$run/findings/$t" -type f -name 'slow-unit-*' | wc -l)
  rc=$(cat "$run/$t.rc")
  reg=$(cat "$run/$t.reg.rc")
  what=none
  if [[ -n $found || $rc != 0 ]]; then
    status=1
    what="FOUND (exit $rc) log $log"
  fi
  if [[ $reg != 0 ]]; then
    status=1
    what="$what; a REGRESSION input fails, log $run/$t.reg.log"
  fi
  ((slow)) && what="$what ($slow inputs slower than 10 s kept beside the findings)"
  printf '%-22s %12s %10s %8s %8s  %s\n' "$t" "${execs:--}" "${rate:--}" "${cov:--}" "${ft:--}" "$what"
  for f in $found; do echo "    reproduce: $build/tests/fuzz/$t $f"; done
done
echo "logs: $run"
exit $status
