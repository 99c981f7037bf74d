#!/bin/sh
# bexprog.exe's batch commands under Wine against the Linux bexsim on pseudo-terminals mapped to
# COM ports, each beside the Linux bexprog doing the same against a radio of its own: the exit
# status, standard output and standard error (the port's name put aside), the files written and
# what the radio holds afterwards must be the same. Read, program with read-back, a program
# that a radio keeping a wrong byte fails, verify, report, export and import, and a fleet of
# four radios.
# Usage: batch_commands.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -u
winbuild=$(cd "${1:?usage: batch_commands.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR}" && pwd)
hostbuild=$(cd "${2:?usage: batch_commands.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR}" && pwd)
. "$(dirname "$0")/wine.inc"

L=$work/linux
W=$work/windows
mkdir -p "$L" "$W"
for d in "$L" "$W"; do cp "$hostbuild/share/DEFLT03.EEP" "$d/"; done

# same NAME PORTS...: the two runs NAME agree, byte for byte but the clock time a report
# carries; PORTS are pairs "LINUX_DEVICE COMn" that name the same radio in each run.
same() {
  name=$1
  shift
  lsed="-e s#[0-9][0-9]-[0-9][0-9]-[0-9]\{4\}\([[:space:]]*\)[0-9][0-9]:[0-9][0-9]:[0-9][0-9]#DATE\1TIME#"
  wsed=$lsed
  i=1
  while [ $# -ge 2 ]; do
    lsed="$lsed -e s#$1#PORT$i#g"
    wsed="$wsed -e s#$2#PORT$i#g"
    i=$((i + 1))
    shift 2
  done
  for part in rc out err; do
    # shellcheck disable=SC2086
    sed $lsed "$L/$name.$part" >"$L/$name.$part.n"
    # shellcheck disable=SC2086
    sed $wsed "$W/$name.$part" >"$W/$name.$part.n"
    # The ports of a fleet run side by side: each port's progress lines keep their order, the
    # ports' lines come in the order the machine ran them.
    if [ "$part" = err ] && [ $i -gt 2 ]; then
      for d in "$L" "$W"; do
        sort -s -t: -k1,1 "$d/$name.$part.n" >"$d/$name.$part.s" && mv "$d/$name.$part.s" "$d/$name.$part.n"
      done
    fi
    if ! cmp -s "$L/$name.$part.n" "$W/$name.$part.n"; then
      echo "--- $name.$part: Linux, then Windows"
      diff "$L/$name.$part.n" "$W/$name.$part.n" | cat -A | head -40
      fail "$name: the Windows program's $part is not the Linux program's"
    fi
  done
}
# same_file FILE: the file the two runs wrote is byte for byte the same.
same_file() {
  [ -f "$L/$1" ] || fail "the Linux program wrote no $1"
  [ -f "$W/$1" ] || fail "the Windows program wrote no $1"
  cmp "$L/$1" "$W/$1" || fail "$1 differs between Linux and Windows"
}
rc() { cat "$1.rc"; }

# One radio each, model 3 with the supplied default memory, kept between the commands.
# radio NAME N [FAULT ARGS...]: the Linux run's radio is $lport, the Windows run's COMn ($wport).
radio() {
  rname=$1
  rnum=$2
  shift 2
  start_sim "$work/lsim.$rname" --model 3 --file "$hostbuild/share/DEFLT03.EEP" --stay \
    --save-on-exit "$L/radio.$rname.EEP" "$@"
  lport=$(head -1 "$work/lsim.$rname")
  start_sim "$work/wsim.$rname" --model 3 --file "$hostbuild/share/DEFLT03.EEP" --stay \
    --save-on-exit "$W/radio.$rname.EEP" "$@"
  map_port "$rnum" "$(head -1 "$work/wsim.$rname")"
  wport=COM$rnum
}

# --- read, program with read-back, verify ---
radio plain 11
lin "$L" read read -o READ.EEP --port "$lport" --trace read.log &
lpid=$!
win "$W" read read -o READ.EEP --port "$wport" --trace read.log
wait $lpid
same read "$lport" "$wport"
[ "$(rc "$W/read")" = 0 ] || fail "the read failed: $(cat "$W/read.err")"
same_file READ.EEP
cmp -s "$W/READ.EEP" "$hostbuild/share/DEFLT03.EEP" || fail "the read is not the radio's memory"
grep -q '> 47 ' "$W/read.log" || fail "the trace has no dump command"

# A channel byte changed, written as B and read back.
for d in "$L" "$W"; do
  awk 'NR == 77 { $0 = ($1 == "55") ? "50\r" : "55\r" } { print }' "$d/READ.EEP" >"$d/NEW.EEP"
done
cmp -s "$W/NEW.EEP" "$W/READ.EEP" && fail "the changed file is not changed"
lin "$L" program program NEW.EEP --what B --port "$lport" &
lpid=$!
win "$W" program program NEW.EEP --what B --port "$wport"
wait $lpid
same program "$lport" "$wport"
[ "$(rc "$W/program")" = 0 ] || fail "the program failed: $(cat "$W/program.out" "$W/program.err")"
grep -q 'verified' "$W/program.out" || fail "the program was not verified"

lin "$L" verify verify NEW.EEP --what C --port "$lport" &
lpid=$!
win "$W" verify verify NEW.EEP --what C --port "$wport"
wait $lpid
same verify "$lport" "$wport"
[ "$(rc "$W/verify")" = 0 ] || fail "the verify failed"

# The file the radio no longer holds fails the verify at the changed address.
lin "$L" stale verify READ.EEP --what C --port "$lport" &
lpid=$!
win "$W" stale verify READ.EEP --what C --port "$wport"
wait $lpid
same stale "$lport" "$wport"
[ "$(rc "$W/stale")" = 1 ] || fail "the stale verify did not fail"
grep -q '^4C ' "$W/stale.out" || fail "the stale verify does not name address 4C"

# --- a radio that keeps a wrong byte while echoing it right fails the read-back ---
radio wrong 12 --fault keep-wrong:0x50
lin "$L" wrong program DEFLT03.EEP --what C --full-write --port "$lport" &
lpid=$!
win "$W" wrong program DEFLT03.EEP --what C --full-write --port "$wport"
wait $lpid
same wrong "$lport" "$wport"
[ "$(rc "$W/wrong")" = 1 ] || fail "the write to a radio keeping a wrong byte did not fail"
grep -q '^50 ' "$W/wrong.out" || fail "the failed read-back does not name address 50"

stop_sims
for r in plain wrong; do same_file "radio.$r.EEP"; done
# The channel byte changed is what the radio holds now (the stamps of the write differ anyway).
[ "$(sed -n 77p "$W/radio.plain.EEP")" = "$(sed -n 77p "$W/NEW.EEP")" ] ||
  fail "the radio does not hold the programmed channel byte"

# --- files: report, export, import ---
for c in "report report READ.EEP" "list report READ.EEP --list" "export export READ.EEP --csv" \
  "diff diff READ.EEP NEW.EEP"; do
  # shellcheck disable=SC2086
  lin "$L" $c
  # shellcheck disable=SC2086
  win "$W" $c
  same "${c%% *}"
done
[ "$(rc "$W/report")" = 0 ] || fail "the report failed"
[ "$(rc "$W/diff")" = 1 ] || fail "the diff of two different files did not say so"
grep -q '151' "$W/export.out" || fail "the export has no channel"
for d in "$L" "$W"; do cp "$d/export.out" "$d/channels.csv"; done
lin "$L" import import channels.csv READ.EEP -o BACK.EEP
win "$W" import import channels.csv READ.EEP -o BACK.EEP
same import
[ "$(rc "$W/import")" = 0 ] || fail "the import failed: $(cat "$W/import.err")"
same_file BACK.EEP

# --- a fleet of four radios ---
start_sim "$work/lfleet" --model 3 --file "$hostbuild/share/DEFLT03.EEP" --count 4 --stay
start_sim "$work/wfleet" --model 3 --file "$hostbuild/share/DEFLT03.EEP" --count 4 --stay
pairs=""
largs=""
wargs=""
n=21
for lp in $(cat "$work/lfleet"); do
  wp=$(sed -n "$((n - 20))p" "$work/wfleet")
  map_port $n "$wp"
  pairs="$pairs $lp COM$n"
  largs="$largs --port $lp"
  wargs="$wargs --port COM$n"
  n=$((n + 1))
done
# shellcheck disable=SC2086
lin "$L" fleet program NEW.EEP --what B --id-from 101 --log fleet.csv $largs &
lpid=$!
# shellcheck disable=SC2086
win "$W" fleet program NEW.EEP --what B --id-from 101 --log fleet.csv $wargs
wait $lpid
# The seconds each radio took are the machine's and the columns are as wide as the ports'
# names: they are put aside with the ports.
for d in "$L" "$W"; do
  awk '{ if ($4 ~ /^(passed|failed)$/ && $5 ~ /^[0-9.]+$/) $5 = "S"; $1 = $1; print }' "$d/fleet.out" \
    >"$d/fleet.out.s" && mv "$d/fleet.out.s" "$d/fleet.out"
done
# shellcheck disable=SC2086
same fleet $pairs
[ "$(rc "$W/fleet")" = 0 ] || fail "the fleet failed: $(cat "$W/fleet.out")"
grep -q '^4 of 4 radios passed' "$W/fleet.out" || fail "not every radio of the fleet passed"
[ "$(wc -l <"$W/fleet.csv")" = 5 ] || fail "the fleet log has not a header and four rows"
for id in 0101 0102 0103 0104; do
  grep -q ",$id," "$W/fleet.csv" || fail "the fleet log has no row of programmer id $id"
done
echo "PASS"
