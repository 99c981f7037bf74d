#!/bin/sh
# Interruptions of the real program in a real terminal (tmux, 80 x 25) against bexsim on a
# pseudo-terminal: SIGINT, SIGTERM and SIGHUP at the main menu, in the channel editor, during
# a read and in terminal mode; SIGSEGV and SIGABRT at the main menu; the simulator killed in the
# middle of a read.
# After each end the terminal's and the serial port's settings are the ones they had before the
# program started, and no temporary file is left in the working directory.
# Usage: interrupt.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: interrupt.sh BUILD_DIR}" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 1; }

root=$(mktemp -d)
sock="bexint$$"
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
screen() { tmuxc capture-pane -p -t t; }
# Waits up to 15 s for a fixed text anywhere on the screen.
wait_for() {
  i=0
  while [ $i -lt 75 ]; do
    screen | grep -qF -- "$1" && return 0
    sleep 0.2
    i=$((i + 1))
  done
  fail "never saw: $1"
}
# Waits up to 10 s for the program to end.
wait_gone() {
  i=0
  while [ $i -lt 50 ]; do
    kill -0 "$prog_pid" 2>/dev/null || return 0
    sleep 0.2
    i=$((i + 1))
  done
  fail "the program did not end"
}

# Starts bexsim and bexprog in a fresh working directory and brings the program to its main
# menu; records the settings of both terminals first. A second argument is the command tail
# (an access code).
start_case() {
  case_name=$1
  tail=${2:-}
  work="$root/$case_name"
  mkdir -p "$work"
  "$build/bexsim" --model 1 >"$work/.sim.out" 2>/dev/null &
  sim_pid=$!
  i=0
  while [ ! -s "$work/.sim.out" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  sim_tty=$(head -n 1 "$work/.sim.out")
  [ -n "$sim_tty" ] || fail "bexsim gave no terminal"
  sim_before=$(stty -g -F "$sim_tty") || fail "cannot read the simulator's terminal settings"
  # A tmux server of its own for each case: a server just killed may still hold the old name.
  tmuxc kill-server 2>/dev/null
  sock="bexint$$-$case_name"
  tmuxc -f /dev/null new-session -d -s t -x 80 -y 25 \
    "cd '$work' && PS1='ready\$ ' TERM=xterm-256color sh -i"
  tmuxc set-option -t t status off >/dev/null
  wait_for 'ready$'
  pane_tty=$(tmuxc display-message -p -t t '#{pane_tty}')
  tty_before=$(stty -g -F "$pane_tty")
  tmuxc send-keys -t t "sh -c 'echo \$\$ > .pid; exec \"$build/bexprog\" --com1 $sim_tty --no-bell $tail'" Enter
  wait_for 'Press spacebar to continue'
  prog_pid=$(cat "$work/.pid")
  tmuxc send-keys -t t q
  sleep 0.5
  tmuxc send-keys -t t Y
  wait_for 'Current Model:'
}

# After the end: both terminals as they were, no temporary file, the shell usable.
check_restored() {
  wait_gone
  [ "$(stty -g -F "$pane_tty")" = "$tty_before" ] || fail "terminal settings not restored"
  if [ -n "$sim_pid" ]; then
    [ "$(stty -g -F "$sim_tty")" = "$sim_before" ] || fail "serial port settings not restored"
  fi
  leftovers=$(cd "$work" && ls -A | grep -v -e '^\.pid$' -e '^\.sim\.out$' -e '^VXPCONFG\.DAT$' \
    -e '\.EEP$')
  [ -z "$leftovers" ] || fail "files left behind: $leftovers"
  tmuxc send-keys -t t "echo alive-\$((6 * 7))" Enter
  wait_for 'alive-42'
  stop_sim
  echo "ok [$case_name]"
}

for sig in INT TERM HUP; do
  start_case "menu-$sig"
  kill -s "$sig" "$prog_pid"
  check_restored

  start_case "editor-$sig"
  tmuxc send-keys -t t 3
  wait_for 'F10'
  kill -s "$sig" "$prog_pid"
  check_restored

  start_case "read-$sig"
  tmuxc send-keys -t t 1
  sleep 1.5
  kill -0 "$prog_pid" 2>/dev/null || fail "the program ended before the signal"
  kill -s "$sig" "$prog_pid"
  check_restored

  # Terminal mode needs user level 1: the access code of the shipped site settings opens it.
  start_case "terminal-$sig" QZX
  tmuxc send-keys -t t T
  wait_for 'Programmer Terminal Mode.  Press ALT+q to quit'
  # The wake-up macro goes out and the radio's echoes come back: the port is in use.
  tmuxc send-keys -t t M-F1
  wait_for '???????'
  kill -s "$sig" "$prog_pid"
  check_restored
done

for sig in SEGV ABRT; do
  start_case "fatal-$sig"
  kill -s "$sig" "$prog_pid"
  check_restored
done

# The adaptor disappears in the middle of a read: told, and the program goes on to its menu.
start_case "unplugged-read"
tmuxc send-keys -t t 1
sleep 1.5
kill -9 "$sim_pid"
wait "$sim_pid" 2>/dev/null
sim_pid=""
wait_for 'unplugged'
i=0
while [ $i -lt 10 ] && ! screen | grep -qF 'Current Model:'; do
  tmuxc send-keys -t t Space
  sleep 0.5
  i=$((i + 1))
done
screen | grep -qF 'Current Model:' || fail "no main menu after the adaptor went away"
# The menu still takes keys: Q asks to end (a message key still waiting may take the first Q).
i=0
while [ $i -lt 5 ] && ! screen | grep -qF 'End the programmer now'; do
  tmuxc send-keys -t t q
  sleep 0.5
  i=$((i + 1))
done
wait_for 'End the programmer now'
tmuxc send-keys -t t Y
check_restored
echo "PASS"
