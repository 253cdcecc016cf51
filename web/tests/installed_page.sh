#!/bin/sh
# installed_page.sh BUILD NATIVE: cmake --install puts the page under
# share/recout/web, and the installed runner gives the native report.
set -eu
build=$1
native=$2
if [ ! -x "$native/transient/transient3" ]; then
  echo "no native build in $native to compare with: build it first (cmake -S . -B build && cmake --build build)"
  exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
web=$prefix/share/recout/web
for f in index.html page.css page.js texts.js address.js problem.js runner.js plot.js charts.js report_charts.js \
  worker.js engine.js run.mjs \
  modules/heatquad1.js modules/transient4.js modules/heatquad-study.js \
  modules/transient-study.js; do
  test -f "$web/$f" || { echo "not installed: share/recout/web/$f"; exit 1; }
done
node "$web/run.mjs" transient3 CON > "$prefix/web.con"
"$native/transient/transient3" CON > "$prefix/native.con"
cmp "$prefix/web.con" "$prefix/native.con"
echo "the installed page's runner gives the native report"
