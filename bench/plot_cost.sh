#!/usr/bin/env bash
# recout-plot at the reader's limit: a transient study of 99,999 lines
# (4,761 steps of 21 rows), drawn with gnuplot; prints the wall time and the
# peak memory of the whole drawing, gnuplot included.
#
#   bench/plot_cost.sh BUILD
set -euo pipefail
build=${1:?usage: bench/plot_cost.sh BUILD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN {
  print "step,table,row,t,i,u,i_exact,u_exact"
  n = 1
  for (s = 0; n < 99999; s++) {
    step = 1e-4 / (1 + s * 0.001)
    for (r = 1; r <= 21 && n < 99999; r++) {
      t = (r - 1) * 0.001
      printf "%.17g,1,%d,%.17g,%.6f,%.6f,%.6f,%.6f\n", step, r, t, sin(t * 300), cos(t * 300), sin(t * 300) + 1e-4, cos(t * 300) + 1e-4
      n++
    }
  }
}' > "$work/study.csv"
echo "$(wc -l < "$work/study.csv") lines, $(wc -c < "$work/study.csv") bytes"
/usr/bin/time -f "%e s, peak %M KiB" "$build/plot/recout-plot" "$work/study.csv" "$work/study.png"
