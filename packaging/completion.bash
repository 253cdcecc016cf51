# bash completion for recout's programs and tools: their options, the
# values of the options that take a few, and file names. Installed once per
# command, since bash-completion looks for a command's file by its name.

_recout_complete() {
  local command=${1##*/} current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}
  local options
  case $command in
    recout-plot) options="--title --size --font-scale --lang --rules --steps --arithmetic --problem --data --help --version" ;;
    heatquad-study) options="--subintervals --arithmetic --csv --csv-file --progress --problem --report --print-data --help --version" ;;
    transient-study) options="--steps --arithmetic --csv --csv-file --progress --problem --report --print-data --help --version" ;;
    *) options="--help --version" ;;
  esac
  COMPREPLY=()
  case $previous in
    --lang) mapfile -t COMPREPLY < <(compgen -W "en ru" -- "$current"); return ;;
    --arithmetic) mapfile -t COMPREPLY < <(compgen -W "program ideal both" -- "$current"); return ;;
    --print-data) mapfile -t COMPREPLY < <(compgen -W "1 2 3 4" -- "$current"); return ;;
    # recout-plot --rules: a list of the heat study's rules; the first is
    # offered.
    --rules) mapfile -t COMPREPLY < <(compgen -W "left right central trapezoid simpson" -- "$current"); return ;;
    --title | --size | --font-scale | --subintervals | --steps) return ;;
  esac
  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
  elif [[ $command == heatquad[1-4] || $command == transient[1-4] ]]; then
    # The one argument: a report's file, or a device by its reserved name.
    mapfile -t COMPREPLY < <(compgen -W "CON USER ERR NUL PRN LPT1 COM1 AUX LINE" -- "$current"; compgen -f -- "$current")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$current")
  fi
}

complete -o filenames -F _recout_complete heatquad1 heatquad2 heatquad3 heatquad4 \
  transient1 transient2 transient3 transient4 recout-plot heatquad-study transient-study
