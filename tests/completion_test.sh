#!/usr/bin/env bash
# The bash completion of the programs and tools, as bash offers it: each
# command's options are exactly those its --help lists, the values of the
# options that take a few, and the devices and files a program's argument
# names.
#
#   tests/completion_test.sh COMPLETION DESTINATION_CPP PROGRAM...
#
# DESTINATION_CPP is the library's list of reserved device names, every one
# of which a program's argument is offered.
set -uo pipefail
export LC_ALL=C  # the order of sort
completion=$1
destinations=$2
shift 2
# shellcheck disable=SC1090
source "$completion"
failures=0

# What completing the last word of the command line offers, sorted, on one line.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _recout_complete "$1"
  if ((${#COMPREPLY[@]} > 0)); then printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '; fi
}

expect() {
  local what=$1 got=$2 expected=$3
  if [[ $got != "$expected" ]]; then
    echo "$what: offered \"$got\", expected \"$expected\""
    failures=$((failures + 1))
  fi
}

# The options a command's --help lists, in the lines of its usage and of
# its options.
listed() { "$1" --help | grep -E '^(usage: |       |  --)' | grep -o -- '--[a-z-]*' | sort -u | tr '\n' ' '; }

for program in "$@"; do
  name=${program##*/}
  expect "$name -" "$(offered "$name" -)" "$(listed "$program")"
done
# The reserved names as the library lists them: {"CON", destination_kind::console}, ...
devices=$(grep -o '{"[A-Z0-9]*", destination_kind::' "$destinations" | cut -d'"' -f2 | sort | tr '\n' ' ')
if [[ $(wc -w <<<"$devices") -lt 9 ]]; then
  echo "read only \"$devices\" as the reserved names from $destinations"
  failures=$((failures + 1))
fi

# In a directory with files in it, so that offering files where a value is
# one's own is seen.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch report.txt lecture.toml

# The values of the options that take a few, also as --name=value (bash
# makes the = a word of its own).
expect "recout-plot --lang" "$(offered recout-plot --lang "")" "en ru "
expect "recout-plot --lang=" "$(offered recout-plot --lang =)" "en ru "
expect "recout-plot --lang=r" "$(offered recout-plot --lang = r)" "ru "
for tool in heatquad-study transient-study; do
  expect "$tool --arithmetic" "$(offered "$tool" --arithmetic "")" "both ideal program "
  expect "$tool --arithmetic=b" "$(offered "$tool" --arithmetic = b)" "both "
  expect "$tool --print-data" "$(offered "$tool" --print-data "")" "1 2 3 4 "
  expect "$tool --csv-file" "$(offered "$tool" 1 --csv-file "")" "lecture.toml report.txt "
  expect "$tool N" "$(offered "$tool" "")" "1 2 3 4 "
done
expect "heatquad-study --arithmetic i" "$(offered heatquad-study --arithmetic i)" "ideal "
expect "recout-plot --arithmetic b" "$(offered recout-plot --arithmetic b)" "both "
expect "recout-plot --rules" "$(offered recout-plot --rules "")" "central left right simpson trapezoid "

# Nothing where the value is one's own: not the files here.
expect "recout-plot --title" "$(offered recout-plot --title "")" ""
expect "recout-plot --size" "$(offered recout-plot --size "")" ""
expect "recout-plot --size=" "$(offered recout-plot --size =)" ""
expect "recout-plot --font-scale" "$(offered recout-plot --font-scale "")" ""
expect "heatquad-study --subintervals" "$(offered heatquad-study --subintervals "")" ""
expect "transient-study --steps" "$(offered transient-study --steps "")" ""
expect "heatquad-study --report" "$(offered heatquad-study 1 --report "")" ""
expect "transient-study --report=" "$(offered transient-study 1 --report = "")" ""

# Every device, and the files, where a report goes: a program's argument
# and --report's destination.
for program in transient3 heatquad1; do
  expect "$program" "$(offered "$program" "")" "${devices}lecture.toml report.txt "
done
expect "transient3 C" "$(offered transient3 C)" "COM1 CON "
expect "heatquad1 r" "$(offered heatquad1 r)" "report.txt "
expect "heatquad1 CON" "$(offered heatquad1 CON "")" ""
expect "transient-study --report STEP" "$(offered transient-study 1 --report 0.0001 "")" \
  "${devices}lecture.toml report.txt "
expect "heatquad-study --report=COUNT" "$(offered heatquad-study 1 --report = 400 N)" "NUL "
expect "recout-plot r" "$(offered recout-plot r)" "report.txt "
expect "transient-study --problem l" "$(offered transient-study --problem l)" "lecture.toml "

if ((failures > 0)); then
  exit 1
fi
echo "every completion as expected"
