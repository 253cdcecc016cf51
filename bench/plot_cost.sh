#!/usr/bin/env bash
# recout-plot at the reader's limit: a transient study of 99,999 lines
# (4,761 steps of 21 rows), and a heat study of 99,998 lines whose rows
# alternate between two rules, each drawn with gnuplot; prints the wall time
# and the peak memory of each whole drawing, gnuplot included.
#
#   bench/plot_cost.sh BUILD
set -euo pipefail
build=${1:?usage: bench/plot_cost.sh BUILD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The CSV headers as the study tools print them.
transient_header=$("$build/study/transient-study" 1 --csv | sed -n 1p)
heat_header=$("$build/study/heatquad-study" 1 --csv | sed -n 1p)
awk -v header="$transient_header" 'BEGIN {
  print header
  n = 1
  for (s = 0; n < 99999; s++) {
    step = 1e-4 / (1 + s * 0.001)
    for (r = 1; r <= 21 && n < 99999; r++) {
      t = (r - 1) * 0.001
      printf "%.17g,1,%d,%.17g,%.6f,%.6f,%.6f,%.6f,stable,program,0.01,transient1\n", step, r, t, sin(t * 300), cos(t * 300), sin(t * 300) + 1e-4, cos(t * 300) + 1e-4
      n++
    }
  }
}' > "$work/study.csv"
echo "$(wc -l < "$work/study.csv") lines, $(wc -c < "$work/study.csv") bytes"
/usr/bin/time -f "%e s, peak %M KiB" "$build/plot/recout-plot" "$work/study.csv" "$work/study.png"
awk -v header="$heat_header" 'BEGIN {
  print header
  for (n = 1; n < 99998; n++) {
    count = 100 + int((n - 1) / 2)
    rule = n % 2 ? "left" : "right"
    error = (n % 2 ? 1 : -1) * 1e-3 / count
    printf "%s,%d,%.17g,%.17g,%.17g,%.17g,,full,no,0,program,heatquad1\n", rule, count, 3e-5 + error, 5.6e-5, error, error / 3e-5
  }
}' > "$work/heat.csv"
echo "$(wc -l < "$work/heat.csv") lines, $(wc -c < "$work/heat.csv") bytes"
/usr/bin/time -f "%e s, peak %M KiB" "$build/plot/recout-plot" "$work/heat.csv" "$work/heat.png"
