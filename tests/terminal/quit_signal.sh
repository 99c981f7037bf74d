#!/bin/sh
# Ctrl+\ (SIGQUIT) and the other signals that end a process unless it catches them, in a real
# terminal (tmux, 80 x 25): Ctrl+\ is taken like Ctrl+C (without changes the program ends at
# once; over an unsaved channel edit the discard question comes, N keeps the program, Y ends
# it); SIGUSR1, SIGUSR2, SIGALRM, SIGPROF, SIGXCPU and a real-time signal end it the orderly
# way, and so do SIGINT, SIGTERM and SIGHUP from outside; SIGSYS and SIGTRAP (faults) end it
# with their signal. After each end the terminal's settings are the ones it had before, the
# program's screen is gone from it, and the exit status tells the signal.
# Usage: quit_signal.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: quit_signal.sh BUILD_DIR}" && pwd)
sock="bexquit$$"
. "$(dirname "$0")/tmux_session.inc"
pane_tty=$(tmuxc display-message -p -t t '#{pane_tty}')
tty_before=$(stty -g -F "$pane_tty")
tmuxc send-keys -t t 'ulimit -c 0' Enter

# Starts the program in a fresh folder of its own and brings it to its main menu.
start_program() {
  case_name=$1
  tmuxc send-keys -t t "clear; mkdir '$work/$case_name' && cd '$work/$case_name' && sh -c 'echo \$\$ > .pid; exec \"$build/bexprog\" --simulate --no-bell'; echo \"rc=\$?\"" Enter
  wait_for 'Press spacebar to continue'
  prog_pid=$(cat "$work/$case_name/.pid")
  tmuxc send-keys -t t q
  sleep 0.5
  tmuxc send-keys -t t Y
  wait_for 'Current Model:'
}

# The program has ended with exit status $1 and left the terminal as it found it.
check_ended() {
  wait_for "rc=$1"
  kill -0 "$prog_pid" 2>/dev/null && fail "[$case_name] the program is still running"
  [ "$(stty -g -F "$pane_tty")" = "$tty_before" ] ||
    fail "[$case_name] terminal settings not restored"
  screen | grep -qF -e 'Current Model:' -e 'Discard them' &&
    fail "[$case_name] the program's last screen is left on the terminal"
  tmuxc send-keys -t t "echo alive-\$((6 * 7))" Enter
  wait_for 'alive-42'
  echo "ok [$case_name]"
}

# Linux's signal numbers (the shell's kill -l gives names for numbers only).
signal_number() {
  case $1 in
    HUP) echo 1 ;; INT) echo 2 ;; QUIT) echo 3 ;; TERM) echo 15 ;; TRAP) echo 5 ;; USR1) echo 10 ;; USR2) echo 12 ;; ALRM) echo 14 ;;
    XCPU) echo 24 ;; PROF) echo 27 ;; SYS) echo 31 ;;
  esac
}

# Ctrl+\ at the main menu, nothing to lose: the end at once.
start_program quit-menu
tmuxc send-keys -t t 'C-\'
check_ended $((128 + $(signal_number QUIT)))

# Ctrl+\ over an unsaved channel edit: the question of Ctrl+C.
start_program quit-unsaved
tmuxc send-keys -t t 3
wait_for 'Channel Editor'
tmuxc send-keys -t t Tab
sleep 0.3
tmuxc send-keys -t t Tab
sleep 0.3
tmuxc send-keys -t t 155
sleep 0.3
tmuxc send-keys -t t 4375
sleep 0.5
tmuxc send-keys -t t F10
wait_for 'Current Model:'
menu=$(screen)
tmuxc send-keys -t t 'C-\'
wait_for 'Discard them (Y/N)?'
tmuxc send-keys -t t n
sleep 1
kill -0 "$prog_pid" 2>/dev/null || fail "[quit-unsaved] the program ended although the changes were kept"
[ "$(screen)" = "$menu" ] || fail "[quit-unsaved] the menu is not as it was before the question"
tmuxc send-keys -t t 'C-\'
wait_for 'Discard them (Y/N)?'
tmuxc send-keys -t t y
check_ended $((128 + $(signal_number QUIT)))

# Signals from outside: the orderly end, no question.
for sig in INT TERM HUP USR1 USR2 ALRM PROF XCPU; do
  start_program "end-$sig"
  kill -s "$sig" "$prog_pid"
  check_ended $((128 + $(signal_number "$sig")))
done
# The first real-time signal the C library leaves to programs (34 on Linux with glibc, whose
# own take the two before it).
start_program end-rt
kill -34 "$prog_pid"
check_ended 162

# Faults: the terminal restored from the stored bytes, the signal's own end.
for sig in SYS TRAP; do
  start_program "fault-$sig"
  kill -s "$sig" "$prog_pid"
  check_ended $((128 + $(signal_number "$sig")))
done
echo "PASS"
