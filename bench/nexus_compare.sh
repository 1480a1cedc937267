#!/usr/bin/env bash
# Compares the Nexus walk of two builds (a baseline and a candidate) with the
# decoding benchmark: one decoding run walks about 1M instructions through an
# ELF image with the logs off, its listing going to a file and to /dev/null.
# Runs the benchmark RUNS times (default 21) with each build, pinned to CPU
# (default 4), the two builds in turn; reports per build and listing the
# median, min and max milliseconds of one decoding run and the
# candidate/base ratio of the medians, then the ratio of the two runs of
# each round (min, quartiles, median, max). With valgrind present it also
# counts the instructions one decoding run executes, which the machine's
# noise does not move.
#   bash bench/nexus_compare.sh <base-build-dir> <candidate-build-dir>
set -euo pipefail

usage="usage: nexus_compare.sh <base-build-dir> <candidate-build-dir>"
base=${1:?$usage}
cand=${2:?$usage}
runs=${RUNS:-21}
cpu=${CPU:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source-path=SCRIPTDIR source=lib/stats.sh
. "$root/bench/lib/stats.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for b in "$base" "$cand"; do
  [ -x "$b/bench/bench_nexus_decode" ] ||
    { echo "nexus_compare.sh: no benchmark at $b/bench/bench_nexus_decode" >&2; exit 1; }
done
dir_of() { if [ "$1" = base ]; then echo "$base"; else echo "$cand"; fi; }

# The benchmark of each listing.
declare -A bench=([file]=BM_NexusDecodeLogsOff [null]=BM_NexusDecodeLogsOffToNull)
listings=(file null)

echo "nexus compare: $runs runs each on CPU $cpu"
echo "base      $base"
echo "candidate $cand"
for l in "${listings[@]}"; do : > "$work/$l.base"; : > "$work/$l.candidate"; done
# The order changes every round, so that neither build always runs second.
for ((i = 0; i < runs; ++i)); do
  if ((i % 2 == 0)); then order=(base candidate); else order=(candidate base); fi
  for role in "${order[@]}"; do
    taskset -c "$cpu" "$(dir_of "$role")/bench/bench_nexus_decode" \
      --benchmark_filter='BM_NexusDecodeLogsOff' --benchmark_format=csv 2> /dev/null |
      awk -F, '/^"BM_/ { gsub(/"/, "", $1); print $1, $3 }' > "$work/run"
    for l in "${listings[@]}"; do
      awk -v b="${bench[$l]}" '$1 == b { print $2 }' "$work/run" >> "$work/$l.$role"
    done
  done
done

printf '%-8s %-10s %9s %7s %7s %10s\n' listing build "median ms" "min ms" "max ms" cand/base
for l in "${listings[@]}"; do
  for role in base candidate; do
    read -r m lo hi _ < <(stats_summary "$work/$l.$role")
    ratio=""
    [ "$role" = candidate ] && ratio=$(stats_median_ratio "$work" "$l")
    printf '%-8s %-10s %9.1f %7.1f %7.1f %10s\n' "$l" "$role" "$m" "$lo" "$hi" "$ratio"
  done
done

stats_round_table "$work" listing "${listings[@]}"

command -v valgrind > /dev/null || exit 0
# Instructions of a whole benchmark program with n decoding runs.
instructions() {
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$1" \
    --benchmark_filter='BM_NexusDecodeLogsOffToNull$' --benchmark_min_time=0 \
    --benchmark_repetitions="$2" 2>&1 | awk '/I +refs:/ { gsub(/,/, "", $NF); print $NF }'
}
echo "instructions executed by one decoding run (two runs less one)"
for role in base candidate; do
  program="$(dir_of "$role")/bench/bench_nexus_decode"
  printf '%-10s %d\n' "$role" $(($(instructions "$program" 2) - $(instructions "$program" 1)))
done
