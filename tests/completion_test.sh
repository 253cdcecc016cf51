#!/usr/bin/env bash
# The bash completion of the programs and tools, as bash offers it: each
# command's options are exactly those its --help lists, the values of the
# options that take a few, and the devices and files a program's argument
# names.
#
#   tests/completion_test.sh COMPLETION BIN_DIR...
set -uo pipefail
completion=$1
shift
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
expect "recout-plot --lang" "$(offered recout-plot --lang "")" "en ru "
expect "heatquad-study --arithmetic i" "$(offered heatquad-study --arithmetic i)" "ideal "
expect "transient-study --print-data" "$(offered transient-study --print-data "")" "1 2 3 4 "
expect "recout-plot --title" "$(offered recout-plot --title "")" ""
expect "recout-plot --font-scale" "$(offered recout-plot --font-scale "")" ""
expect "recout-plot --rules" "$(offered recout-plot --rules "")" "central left right simpson trapezoid "
expect "recout-plot --arithmetic b" "$(offered recout-plot --arithmetic b)" "both "

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch report.txt lecture.toml
expect "transient3 C" "$(offered transient3 C)" "COM1 CON "
expect "heatquad1 r" "$(offered heatquad1 r)" "report.txt "
expect "recout-plot r" "$(offered recout-plot r)" "report.txt "
expect "transient-study --problem l" "$(offered transient-study --problem l)" "lecture.toml "

if ((failures > 0)); then
  exit 1
fi
echo "every completion as expected"
