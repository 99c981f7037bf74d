#!/bin/bash
# The bash completion, loaded into a plain bash (no bash-completion package) and asked as bash
# would ask it: commands, options, the letters of --what, serial ports from the program's own
# --list-ports, and radio data and CSV files. Every option it offers is named in the manual page
# and taken by the program.
# Usage: completion.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?usage: completion.sh BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?usage: completion.sh BUILD_DIR SOURCE_DIR}" && pwd)
script="$source_dir/docs/bexprog.bash-completion"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/bexcomp.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0

bash -n "$script" || { echo "FAIL: $script is not valid bash"; exit 1; }

# A stand-in program whose --list-ports names two ports as the program does (the driver and the
# adaptor after the path, then a by-id name and its device) and says something else besides.
mkdir "$scratch/bin" "$scratch/work" "$scratch/work/radios" "$scratch/run"
cat >"$scratch/bin/bexprog" <<'STUB'
#!/bin/sh
[ "$1" = --list-ports ] && printf '%s\n' '/dev/ttyS0  driver serial8250' \
  '/dev/ttyUSB0  driver ftdi_sio  FT232R USB UART (FTDI)' \
  '/dev/serial/by-id/usb-FTDI_FT232R-if00-port0 -> ../../ttyUSB0' 'note: 2 ports'
STUB
chmod +x "$scratch/bin/bexprog"
cd "$scratch/work" || exit 1
touch A.EEP b.eep notes.txt channels.csv OLD.CSV

# Completes the line (the words as given, the last being completed) with the named function and
# prints the candidates sorted, one line, blank-separated.
complete_words() {
  bash --norc --noprofile -c '
    . "$1"; shift
    function=$1; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    "$function" 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " " | sed "s/ $//"' \
    complete "$script" "$@"
}

check() {
  local expected=$1 function=$2
  shift 2
  local got
  got=$(complete_words "$function" "$@")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$*' completes to '$got', not '$expected'"
    failed=1
  fi
}

stub="$scratch/bin/bexprog"
check "diff export import program read report verify" _bexprog bexprog ""
check "read report" _bexprog bexprog re
check "--no-bell --no-verify" _bexprog bexprog --no
check "-V" _bexprog bexprog --no-bell -V
check "--version" _bexprog bexprog --ver
byid=/dev/serial/by-id/usb-FTDI_FT232R-if00-port0
check "$byid /dev/ttyS0 /dev/ttyUSB0" _bexprog "$stub" read --port ""
check "/dev/ttyUSB0" _bexprog "$stub" program A.EEP --port /dev/ttyU
check "/dev/ttyS0" _bexprog "$stub" --com2 /dev/ttyS
check "$byid" _bexprog "$stub" --com1 /dev/se
# A fleet names each port once: one given with --port (also as --port=PATH) is not offered
# again, nor one already excepted; --except offers the devices of the list, no by-id name.
check "$byid /dev/ttyS0" _bexprog "$stub" program A.EEP --port /dev/ttyUSB0 --port ""
check "$byid" _bexprog "$stub" verify A.EEP --port = /dev/ttyUSB0 --port /dev/ttyS0 --port ""
check "$byid /dev/ttyUSB0" _bexprog "$stub" read --port /dev/ttyS0 --port = ""
check "/dev/ttyS0 /dev/ttyUSB0" _bexprog "$stub" program A.EEP --ports-from-list --except ""
check "/dev/ttyUSB0" _bexprog "$stub" program A.EEP --ports-from-list --except /dev/ttyS0 \
  --except ""
check "/dev/ttyS0 /dev/ttyUSB0" _bexprog "$stub" program A.EEP --port /dev/ttyS0 --except ""
check "--log" _bexprog bexprog read --port /dev/ttyS0 --port /dev/ttyUSB0 -o radios --lo
check "A B C P T" _bexprog bexprog program A.EEP --what ""
check "B" _bexprog bexprog program A.EEP --what b
check "no yes" _bexprog bexprog program A.EEP --tuning ""
check "--no-verify" _bexprog bexprog program A.EEP --no-v
check "--strict" _bexprog bexprog import channels.csv A.EEP --st
check "--list" _bexprog bexprog report A.EEP --li
check "A.EEP b.eep radios" _bexprog bexprog report ""
check "A.EEP b.eep radios" _bexprog bexprog diff A.EEP ""
check "A.EEP" _bexprog bexprog program A
check "OLD.CSV channels.csv radios" _bexprog bexprog import ""
check "A.EEP b.eep radios" _bexprog bexprog import channels.csv ""
check "A.EEP b.eep radios" _bexprog bexprog import channels.csv A.EEP -o ""
check "OLD.CSV channels.csv radios" _bexprog bexprog program A.EEP --log ""
check "$(echo {1..29} | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//')" _bexprog bexprog --simulate ""
check "1 10 11 12 13 14 15 16 17 18 19" _bexprog bexprog report A.EEP --model 1
check "" _bexprog bexprog --simulate 3 ""
check "keep-wrong:" _bexsim bexsim --model 3 --fault ke
check "--no-pace" _bexsim bexsim --no
check "--cooked --count" _bexsim bexsim --model 3 --co
check "--version" _bexsim bexsim --ver
check "" _bexsim bexsim --count ""

# The program's own options before the command word: the command is still found, and its
# options and files are offered.
check "--port --ports-from-list" _bexprog bexprog --share /opt/b read --po
check "--port --ports-from-list" _bexprog bexprog --share=/opt/b --no-bell program A.EEP --po
check "A.EEP b.eep radios" _bexprog bexprog --trace t.log diff A.EEP ""
check "diff export import program read report verify" _bexprog bexprog --no-bell ""
check "--strict" _bexprog bexprog --share /opt/b import channels.csv A.EEP --st
# Options of the full-screen program alone leave no room for a command.
check "" _bexprog bexprog --com2 /dev/ttyS0 ""

# The grammar's table, as the program's parser and --help read it: each command is offered
# exactly the options the table offers for it, and each option with values of its own exactly
# those values.
grammar=$("$build/bexgrammar")
[ -n "$grammar" ] || { echo "FAIL: bexgrammar printed no table"; failed=1; }
for command in $(printf '%s\n' "$grammar" | sed -n 's/^command //p'); do
  expected=$(printf '%s\n' "$grammar" | awk -v c="$command" '$1 == "option" && $2 == c { print $3 }' |
    sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$command" = - ]; then
    check "$expected" _bexprog bexprog -
  else
    check "$expected" _bexprog bexprog "$command" -
  fi
done
while read -r _ option values; do
  expected=$(printf '%s\n' $values | sort | tr '\n' ' ' | sed 's/ $//')
  case $option in
    --simulate) check "$expected" _bexprog bexprog --simulate "" ;;
    --model) check "$expected" _bexprog bexprog report A.EEP --model "" ;;
    *) check "$expected" _bexprog bexprog program A.EEP "$option" "" ;;
  esac
done < <(printf '%s\n' "$grammar" | grep '^values ')

# The real program: --com1 offers exactly the paths that start the lines of its --list-ports.
listed=$("$build/bexprog" --list-ports | grep '^/' | sed 's/ .*//')
expected=$(printf '%s\n' "$listed" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
check "$expected" _bexprog "$build/bexprog" --com1 ""

# Every option the completion offers is in the manual page, and the program takes it with the
# command it is offered for: a run on files and a port that do not exist may fail, but never
# as an unknown option or one for another command. --ports-from-list runs with every listed port excepted, so that no
# real port is touched.
page=$(groff -man -Tascii -P-cbou "$build/docs/bexprog.1" 2>/dev/null)
missing="$scratch/missing"
nowhere=/nonexistent/tty
sample() {
  case $1 in
    --port | --except | --com1) echo "$nowhere" ;;
    --share) echo "$scratch/run" ;;
    --model) echo 3 ;;
    -o | --output) echo "$missing/OUT.EEP" ;;
    --what) echo B ;;
    --tuning) echo no ;;
    --programmer-id) echo 12 ;;
    --id-from) echo 1 ;;
    --log) echo "$scratch/run/log.csv" ;;
    --trace) echo "$scratch/run/trace.txt" ;;
  esac
}
for command in "" read program verify diff export import report; do
  offered=$(complete_words _bexprog bexprog ${command:+"$command"} -)
  [ -n "$offered" ] || { echo "FAIL: no options offered for '$command'"; failed=1; }
  for option in $offered; do
    printf '%s\n' "$page" | grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" ||
      { echo "FAIL: bexprog.1 does not name $option, which the completion offers"; failed=1; }
    # The options without a command start the full-screen program: --help lists them.
    [ -n "$command" ] || continue
    case $command in
      read) run=(read --port "$nowhere" -o "$missing/R.EEP") ;;
      program) run=(program "$missing.EEP" --port "$nowhere" --what B) ;;
      verify) run=(verify "$missing.EEP" --port "$nowhere") ;;
      diff) run=(diff "$missing.EEP" "$missing-2.EEP") ;;
      export) run=(export "$missing.EEP") ;;
      import) run=(import "$missing.csv" "$missing.EEP" -o "$missing/OUT.EEP") ;;
      report) run=(report "$missing.EEP") ;;
    esac
    value=$(sample "$option")
    run+=("$option" ${value:+"$value"})
    if [ "$option" = --ports-from-list ]; then
      for port in $listed; do run+=(--except "$port"); done
    fi
    said=$(cd "$scratch/run" && "$build/bexprog" "${run[@]}" 2>&1 </dev/null)
    if printf '%s\n' "$said" | grep -qiE "unknown option|option [^ ]+ is for"; then
      echo "FAIL: bexprog $command does not take $option, which the completion offers: $said"
      failed=1
    fi
  done
done

# The installed name under which bash finds the completion of each program.
bash --norc --noprofile -c '. "$1"; complete -p bexprog bexsim' complete "$script" >/dev/null ||
  { echo "FAIL: the script does not register both programs"; failed=1; }

[ "$failed" -eq 0 ] && echo "completion: OK"
exit "$failed"
