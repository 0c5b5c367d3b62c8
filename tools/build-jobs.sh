# Sourced by the build scripts. build_jobs prints how many compilers to run at
# once: two more than the processors (ninja's own default), so that a machine
# shared with other work still gives the build its share while a job waits on
# the disk, but no more than one per GB of free memory (a batch of the tests
# takes up to 0.8 GB to compile).
build_jobs() {
  local jobs=$(($(nproc) + 2)) mem_kb
  mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
  if [[ -n $mem_kb ]] && ((mem_kb / 1048576 < jobs)); then
    jobs=$((mem_kb / 1048576))
    ((jobs >= 1)) || jobs=1
  fi
  echo "$jobs"
}
