#!/usr/bin/env bash
# The cost of each program's whole run (report to NUL), and of each study
# tool's whole default study, against empty programs: mean wall time over many runs (hyperfine when installed), peak
# memory (GNU time when installed), and the instructions executed in all,
# inside main and outside it (start-up and exit), counted by callgrind.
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

# "total inside-main" instructions of one run, by callgrind: the same on every
# run of the same binary.
instructions() {
  if ! command -v valgrind >/dev/null; then
    echo "- -"
    return
  fi
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null | awk '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /:main \[/ && main == "" { gsub(",", "", $1); main = $1 }
    END { print total, (main == "" ? 0 : main) }'
  rm -f "$out"
}

row() {  # NAME COMMAND...
  local name=$1
  shift
  local t counts total in_main
  t=$(mean_ms "$@")
  base=${base:-$t}  # the first row is the baseline
  counts=$(instructions "$@")
  total=${counts% *}
  in_main=${counts#* }
  printf '%-18s %9s %7s %9s %12s %12s %12s\n' "$name" "$t" \
    "$(awk -v t="$t" -v b="$base" 'BEGIN { printf "%.2f", t / b }')" "$(peak_kib "$@")" \
    "$total" "$in_main" "$((total - in_main))"
}

base=
printf '%-18s %9s %7s %9s %12s %12s %12s\n' program "ms/run" ratio "peak KiB" instructions "in main" "outside main"
if [[ -x "$build/bench/empty_static_c_program" ]]; then row "empty C, static" "$build/bench/empty_static_c_program"; fi
row "empty C++" "$build/bench/empty_program"
for p in heatquad1 heatquad2 heatquad3 heatquad4 transient1 transient2 transient3 transient4; do
  dir=heatquad
  [[ $p == transient* ]] && dir=transient
  row "$p" "$build/$dir/$p" NUL
done
for tool in heatquad-study transient-study; do
  [[ -x "$build/study/$tool" ]] || continue
  for n in 1 2 3 4; do row "$tool $n" "$build/study/$tool" "$n"; done
done
