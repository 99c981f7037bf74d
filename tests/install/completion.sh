#!/bin/bash
# The bash completion, loaded into a plain bash (no bash-completion package) and asked as bash
# would ask it: commands, options, the letters of --what, serial ports from the program's own
# --list-ports, and radio data and CSV files.
# Usage: completion.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?usage: completion.sh BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?usage: completion.sh BUILD_DIR SOURCE_DIR}" && pwd)
script="$source_dir/docs/bexprog.bash-completion"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/bexcomp.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0

bash -n "$script" || { echo "FAIL: $script is not valid bash"; exit 1; }

# A stand-in program whose --list-ports names two ports and says something else besides.
mkdir "$scratch/bin" "$scratch/work" "$scratch/work/radios"
cat >"$scratch/bin/bexprog" <<'STUB'
#!/bin/sh
[ "$1" = --list-ports ] && printf '/dev/ttyS0\n/dev/ttyUSB0\nnote: 2 ports\n'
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
check "/dev/ttyS0 /dev/ttyUSB0" _bexprog "$stub" read --port ""
check "/dev/ttyUSB0" _bexprog "$stub" program A.EEP --port /dev/ttyU
check "/dev/ttyS0" _bexprog "$stub" --com2 /dev/ttyS
check "/dev/ttyS0 /dev/ttyUSB0" _bexprog "$stub" program A.EEP --ports-from-list --except ""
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

# The real program: --com1 offers exactly the device paths its --list-ports prints.
expected=$("$build/bexprog" --list-ports | grep '^/' | sort | tr '\n' ' ' | sed 's/ $//')
check "$expected" _bexprog "$build/bexprog" --com1 ""

# The installed name under which bash finds the completion of each program.
bash --norc --noprofile -c '. "$1"; complete -p bexprog bexsim' complete "$script" >/dev/null ||
  { echo "FAIL: the script does not register both programs"; failed=1; }

[ "$failed" -eq 0 ] && echo "completion: OK"
exit "$failed"
