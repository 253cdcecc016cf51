#!/usr/bin/env bash
# The cost of each program's whole run (report to NUL) against an empty
# program: mean wall time over many runs (hyperfine when installed), peak
# memory, and the instructions executed (valgrind when installed).
# Usage: bench/program_cost.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build directory}
runs=${2:-500}

mean_ms() {  # mean wall time of one run of "$@", in milliseconds
  if command -v hyperfine >/dev/null; then
    local csv
    csv=$(mktemp)
    hyperfine -N --style none --warmup 20 --runs "$runs" --export-csv "$csv" "$*" >/dev/null 2>&1
    awk -F, 'NR == 2 { printf "%.3f", $2 * 1000 }' "$csv"
    rm -f "$csv"
  else
    local start end
    start=$(date +%s%N)
    for ((k = 0; k < runs; ++k)); do "$@" >/dev/null; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%.3f", ns / n / 1e6 }'
  fi
}

peak_kib() {  # peak resident memory of one run, by GNU time (Debian's package time)
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
  else
    echo "-"
  fi
}

# Instructions executed, counted by callgrind: the same on every run.
instructions() {
  if command -v valgrind >/dev/null; then
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      awk '/Collected/ { print $4 }'
  else
    echo "-"
  fi
}

empty="$build/bench/empty_program"
base=$(mean_ms "$empty")
printf '%-12s %9s %7s %9s %13s\n' program "ms/run" ratio "peak KiB" instructions
printf '%-12s %9s %7s %9s %13s\n' empty "$base" 1.00 "$(peak_kib "$empty")" "$(instructions "$empty")"
for p in heatquad1 heatquad2 heatquad3 heatquad4 transient1 transient2 transient3 transient4; do
  dir=heatquad
  [[ $p == transient* ]] && dir=transient
  exe="$build/$dir/$p"
  t=$(mean_ms "$exe" NUL)
  printf '%-12s %9s %7s %9s %13s\n' "$p" "$t" "$(awk -v t="$t" -v b="$base" 'BEGIN { printf "%.2f", t / b }')" \
    "$(peak_kib "$exe" NUL)" "$(instructions "$exe" NUL)"
done
