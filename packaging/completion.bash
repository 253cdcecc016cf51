# bash completion for recout's programs and tools: their options, the
# values of the options that take a few, the devices a report can go to,
# and file names. Installed once per command, since bash-completion looks
# for a command's file by its name.

_recout_devices="CON USER ERR NUL PRN LPT1 COM1 AUX LINE"

# Offers the words of the list $1 that begin with the word being completed
# ($current, of _recout_complete, which calls these).
_recout_offer() { mapfile -t COMPREPLY < <(compgen -W "$1" -- "$current"); }

# Offers the reserved device names and the files that begin with it.
_recout_offer_destinations() {
  mapfile -t COMPREPLY < <(compgen -W "$_recout_devices" -- "$current"; compgen -f -- "$current")
}

_recout_complete() {
  local command=${1##*/} current=${COMP_WORDS[COMP_CWORD]}
  # The words before this one, with --name=value as --name value: bash
  # makes the = a word of its own, alone or before the value.
  local words=() word
  for word in "${COMP_WORDS[@]:0:COMP_CWORD}"; do
    [[ $word == = ]] || words+=("$word")
  done
  [[ $current == = ]] && current=""
  local count=${#words[@]}
  local previous=${words[count - 1]} before=""
  ((count > 2)) && before=${words[count - 2]}
  local options
  case $command in
    recout-plot) options="--title --size --font-scale --lang --rules --steps --arithmetic --problem --data --help --version" ;;
    heatquad-study) options="--subintervals --arithmetic --csv --csv-file --progress --problem --report --print-data --help --version" ;;
    transient-study) options="--steps --arithmetic --csv --csv-file --progress --problem --report --print-data --help --version" ;;
    *) options="--help --version" ;;
  esac
  COMPREPLY=()
  case $previous in
    --lang) _recout_offer "en ru"; return ;;
    --arithmetic) _recout_offer "program ideal both"; return ;;
    # recout-plot --rules: a list of the heat study's rules; the first is
    # offered.
    --rules) _recout_offer "left right central trapezoid simpson"; return ;;
    --problem | --csv-file) mapfile -t COMPREPLY < <(compgen -f -- "$current"); return ;;
    # A title, a size, a scale, a list, and --report's count or step: one's
    # own.
    --title | --size | --font-scale | --subintervals | --steps | --report) return ;;
  esac
  # --report COUNT DEST: where the report goes.
  if [[ $before == --report && $command == *-study ]]; then
    _recout_offer_destinations
  elif [[ $current == -* ]]; then
    _recout_offer "$options"
  elif [[ $command == heatquad[1-4] || $command == transient[1-4] ]]; then
    # The one argument: a report's file, or a device by its reserved name.
    if ((count == 1)); then _recout_offer_destinations; fi
  elif [[ $command == *-study ]]; then
    # N, the program whose data the study takes.
    _recout_offer "1 2 3 4"
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$current")
  fi
}

complete -o filenames -F _recout_complete heatquad1 heatquad2 heatquad3 heatquad4 \
  transient1 transient2 transient3 transient4 recout-plot heatquad-study transient-study
