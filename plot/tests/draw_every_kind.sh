#!/usr/bin/env bash
# Draws every kind of picture with the real gnuplot, in English and in
# Russian, at the default size, 600x400 and 1920x1080 as PNG and at the
# default size, 12x8 cm and 25x15 cm as PDF and at the default size as SVG,
# and checks each: a PNG of the stated size; a PDF whose every text box
# (pdftotext -bbox) lies within its page, none overlapping another, and, at
# 25x15 cm, none under 12 points; an SVG whose legend samples each keep
# their own dash.
# A few are drawn with --font-scale 4 too, which the pictures hold as far
# as they can.
# Usage: draw_every_kind.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
command -v gnuplot >/dev/null && command -v pdftotext >/dev/null || {
  echo "gnuplot and pdftotext (poppler-utils) are needed"
  exit 77
}
rm -rf "$work"
mkdir -p "$work"
cd "$work"
plot=$build/plot/recout-plot
failed=0

# The inputs: the eight programs' reports, reports of other data (one of a
# problem file of one's own, drawn with it, and one beyond its fields), and
# both studies in each arithmetic, among them a lecture's with unstable
# steps and a step above the limit that stays within the bound.
inputs=()
declare -A options=()
for n in 1 2 3 4; do
  "$build/heatquad/heatquad$n" "h$n.txt"
  "$build/transient/transient$n" "t$n.txt"
  inputs+=("h$n.txt" "t$n.txt")
done
if [[ -x $build/study/transient-study ]]; then
  "$build/study/heatquad-study" 3 --report 200 h3-other.txt
  "$build/study/transient-study" 4 --report 2.5e-5 t4-other.txt
  "$build/study/heatquad-study" --print-data 2 > pulse.toml
  sed -i -e 's/^n_steps = [0-9]*/n_steps = 60/' -e 's/^resistance = [0-9.]*/resistance = 2.5/' pulse.toml
  "$build/study/heatquad-study" --problem pulse.toml --report 60 pulse.txt
  options[pulse.txt]="--problem pulse.toml"
  for a in program ideal both; do
    "$build/study/heatquad-study" 1 --csv --arithmetic "$a" > "heat-$a.csv"
    "$build/study/transient-study" 1 --csv --arithmetic "$a" > "transient-$a.csv"
    inputs+=("heat-$a.csv" "transient-$a.csv")
  done
  "$build/study/transient-study" --print-data 3 > lecture.toml
  sed -i -e 's/^c = [0-9.e-]*/c = 0.0001/' -e 's/^h = [0-9.e-]*/h = 0.0002/' lecture.toml
  "$build/study/transient-study" --problem lecture.toml --steps 4e-4,2e-4,1.3e-4,1e-4,5e-5,2.5e-5 --csv > lecture.csv
  "$build/study/transient-study" --print-data 1 > fast.toml
  sed -i -e 's/^h = [0-9.e-]*/h = 0.0004/' fast.toml
  "$build/study/transient-study" --problem fast.toml --report 4e-4 above.txt
  inputs+=(h3-other.txt t4-other.txt pulse.txt lecture.csv above.txt)
fi

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

# Every word box inside the page, no two overlapping by more than a point
# each way, none smaller than $2 points high.
check_pdf() {
  pdftotext -bbox "$1" - | awk -v least="$2" -v name="$1" '
    /<page / { match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8) + 0
               match($0, /height="[0-9.]+"/); h = substr($0, RSTART + 8, RLENGTH - 9) + 0 }
    /<word / {
      split($0, a, "\""); x0 = a[2] + 0; y0 = a[4] + 0; x1 = a[6] + 0; y1 = a[8] + 0
      t = $0; sub(/.*">/, "", t); sub(/<\/word>.*/, "", t)
      if (x0 < -0.5 || y0 < -0.5 || x1 > w + 0.5 || y1 > h + 0.5) { print name ": outside the page: " t; bad = 1 }
      if (least > 0 && y1 - y0 < least) { print name ": " y1 - y0 " pt high: " t; bad = 1 }
      for (k = 0; k < n; k++) {
        if (x0 < X1[k] - 1 && X0[k] < x1 - 1 && y0 < Y1[k] - 1 && Y0[k] < y1 - 1) {
          print name ": \"" t "\" overlaps \"" T[k] "\""; bad = 1
        }
      }
      X0[n] = x0; Y0[n] = y0; X1[n] = x1; Y1[n] = y1; T[n] = t; n++
    }
    END { exit bad }'
}

for input in "${inputs[@]}"; do
  for lang in en ru; do
    base=${input%.*}-$lang
    for size in default 600x400 1920x1080; do
      args=(--lang "$lang" ${options[$input]:-})
      [[ $size == default ]] || args+=(--size "$size")
      "$plot" "${args[@]}" "$input" "$base-$size.png" || { echo "$base-$size.png: not drawn"; failed=1; continue; }
      if [[ $size != default && $(png_size "$base-$size.png") != "$size" ]]; then
        echo "$base-$size.png: $(png_size "$base-$size.png"), not $size"
        failed=1
      fi
    done
    for size in default 12x8 25x15; do
      args=(--lang "$lang" ${options[$input]:-})
      [[ $size == default ]] || args+=(--size "$size")
      "$plot" "${args[@]}" "$input" "$base-$size.pdf" || { echo "$base-$size.pdf: not drawn"; failed=1; continue; }
      least=0
      [[ $size == 25x15 ]] && least=12
      check_pdf "$base-$size.pdf" "$least" || failed=1
    done
  done
done
# As SVG: gnuplot's SVG terminal draws arrows one after another as one
# path, in the first one's dash, while their colour and width stay; no
# dashed path may hold two of the legend's short level samples.
check_svg() {
  awk -v name="$1" '
    w == 0 && /^ *width="[0-9.]+"/ { match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8) + 0 }
    /<path / && /stroke-dasharray/ {
      d = $0; sub(/.* d=./, "", d); sub(/. *\/>.*/, "", d)
      n = split(d, part, "M"); short = 0
      for (k = 2; k <= n; k++) {
        if (split(part[k], xy, /[ ,L]+/) == 5 && xy[2] == xy[4] && xy[3] - xy[1] < 0.1 * w) short++
      }
      if (short > 1) { print name ": legend samples drawn as one path: " d; bad = 1 }
    }
    END { exit bad }' "$1"
}
for input in "${inputs[@]}"; do
  for lang in en ru; do
    base=${input%.*}-$lang
    "$plot" --lang "$lang" ${options[$input]:-} "$input" "$base.svg" || { echo "$base.svg: not drawn"; failed=1; continue; }
    check_svg "$base.svg" || failed=1
  done
done
# Text four times its size: as large as each picture can hold with room
# for its plots, and still inside the page, nothing overlapping.
for input in "${inputs[@]}"; do
  [[ $input == lecture.csv || $input == heat-both.csv || $input == t2.txt || $input == h2.txt ]] || continue
  for lang in en ru; do
    base=${input%.*}-$lang-font4
    "$plot" --lang "$lang" --font-scale 4 "$input" "$base.pdf" || { echo "$base.pdf: not drawn"; failed=1; continue; }
    check_pdf "$base.pdf" 0 || failed=1
  done
done
exit $failed
