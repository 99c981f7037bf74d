#!/bin/sh
# A full-screen write ended from outside (SIGTERM, SIGHUP, Ctrl+C's SIGINT) in a real terminal
# (tmux, 80 x 25) against bexsim on a pseudo-terminal: once the terminal is given back, standard
# error says what became of the radio, in the batch commands' words, and the exit status tells
# the signal.
# Usage: interrupted_write.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: interrupted_write.sh BUILD_DIR}" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 1; }

root=$(mktemp -d)
sock="bexwrite$$"
sim_pid=""
tmuxc() { tmux -L "$sock" "$@"; }
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=""
  fi
}
cleanup() { stop_sim; tmuxc kill-server 2>/dev/null; rm -rf "$root"; }
trap cleanup EXIT

case_name=""
fail() {
  echo "FAIL [$case_name]: $1"
  echo "--- screen ---"
  tmuxc capture-pane -p -t t 2>/dev/null
  exit 1
}
screen() { tmuxc capture-pane -p -J -t t; }
# Waits up to 30 s for a fixed text anywhere on the screen.
wait_for() {
  i=0
  while [ $i -lt 150 ]; do
    screen | grep -qF -- "$1" && return 0
    sleep 0.2
    i=$((i + 1))
  done
  fail "never saw: $1"
}
wait_gone() {
  i=0
  while [ $i -lt 50 ]; do
    kill -0 "$prog_pid" 2>/dev/null || return 0
    sleep 0.2
    i=$((i + 1))
  done
  fail "the program did not end"
}

# bexsim and bexprog in a fresh folder, the program at its main menu.
start_case() {
  case_name=$1
  work="$root/$case_name"
  mkdir -p "$work"
  [ "${2:-}" = full_write ] && printf 'full_write = yes\n' >"$work/bexprog.ini"
  "$build/bexsim" --model 1 >"$work/.sim.out" 2>/dev/null &
  sim_pid=$!
  i=0
  while [ ! -s "$work/.sim.out" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  sim_tty=$(head -n 1 "$work/.sim.out")
  [ -n "$sim_tty" ] || fail "bexsim gave no terminal"
  tmuxc kill-server 2>/dev/null
  sock="bexwrite$$-$case_name"
  tmuxc -f /dev/null new-session -d -s t -x 80 -y 25 \
    "cd '$work' && PS1='ready\$ ' TERM=xterm-256color sh -i"
  tmuxc set-option -t t status off >/dev/null
  wait_for 'ready$'
  tmuxc send-keys -t t "sh -c 'echo \$\$ > .pid; exec \"$build/bexprog\" --com1 $sim_tty --no-bell'" Enter
  wait_for 'Press spacebar to continue'
  prog_pid=$(cat "$work/.pid")
  tmuxc send-keys -t t q
  sleep 0.5
  tmuxc send-keys -t t Y
  wait_for 'Current Model:'
}

# "2" then "C": the channels and the stamps, after the check read.
start_write() {
  tmuxc send-keys -t t 2
  sleep 0.5
  tmuxc send-keys -t t C
}

# The program gone, the shell back: the exit status and the line that tells the radio's state.
check_told() {
  wait_gone
  tmuxc send-keys -t t "echo rc-\$?" Enter
  sleep 0.5
  screen | grep -qF "rc-$1" || fail "exit status not $1"
}
check_line() {
  printf '%s\n' "$saved" | grep -qE -- "$1" || fail "not told: $1"
}

for sig in TERM HUP INT; do
  code=143
  [ "$sig" = HUP ] && code=129
  [ "$sig" = INT ] && code=130

  start_case "check-read-$sig"
  start_write
  wait_for 'Reading the radio to check its model'
  kill -s "$sig" "$prog_pid"
  wait_gone
  saved=$(screen)
  check_line '^bexprog: interrupted before the first store: the radio is untouched$'
  check_told "$code"
  stop_sim
  echo "ok [$case_name]"

  # The bench's settings ask for every store of the list: two, however much the radio holds.
  start_case "stores-$sig" full_write
  start_write
  wait_for 'Radio model checked OK.'
  sleep 1
  kill -s "$sig" "$prog_pid"
  wait_gone
  saved=$(screen)
  check_line '^bexprog: interrupted (after [0-9]+ of 2 stores: the radio is partly written|before any store was confirmed: the radio may be partly written)$'
  check_told "$code"
  stop_sim
  echo "ok [$case_name]"
done
echo "PASS"
