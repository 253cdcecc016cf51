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
# Each row's fields follow the header's names, so that the rows keep up with
# the columns the study writes.
awk -v header="$transient_header" 'BEGIN {
  print header
  columns = split(header, name, ",")
  n = 1
  for (s = 0; n < 99999; s++) {
    step = 1e-4 / (1 + s * 0.001)
    for (r = 1; r <= 21 && n < 99999; r++) {
      t = (r - 1) * 0.001
      v["step"] = sprintf("%.17g", step); v["table"] = 1; v["row"] = r; v["t"] = sprintf("%.17g", t)
      v["i"] = sprintf("%.6f", sin(t * 300)); v["u"] = sprintf("%.6f", cos(t * 300))
      v["i_exact"] = sprintf("%.6f", sin(t * 300) + 1e-4); v["u_exact"] = sprintf("%.6f", cos(t * 300) + 1e-4)
      v["state"] = "stable"; v["arithmetic"] = "program"; v["t1"] = 0.01; v["program"] = "transient1"
      v["h_limit"] = 0.00026840655; v["i_bound"] = 1000; v["u_bound"] = 1000
      line = ""
      for (k = 1; k <= columns; k++) {
        if (!(name[k] in v)) { print "no value for the column " name[k] > "/dev/stderr"; exit 1 }
        line = line (k > 1 ? "," : "") v[name[k]]
      }
      print line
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
