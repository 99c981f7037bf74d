#!/bin/sh
# The command shell in a real terminal (tmux, 80 x 25): the miscellaneous menu's "D" starts the
# shell with the way back written on the shell's own screen, "exit" brings the menu back; the
# main menu's "\" does the same without a text. The program's standard error goes to a file:
# the shell is interactive all the same (its prompt and its errors on the terminal).
# Usage: shell_escape.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: shell_escape.sh BUILD_DIR}" && pwd)
sock="bexshell$$"
. "$(dirname "$0")/tmux_session.inc"
# The shell the program starts gets a prompt of its own.
tmuxc send-keys -t t "SHELL=/bin/sh PS1='inner\$ ' '$build/bexprog' --simulate --no-bell 2>errors.log" Enter

wait_for 'Press spacebar to continue'
tmuxc send-keys -t t q
sleep 0.5
tmuxc send-keys -t t Y
wait_for 'Current Model:'

tmuxc send-keys -t t M
wait_for 'Miscellaneous Menu'
tmuxc send-keys -t t D
wait_for 'inner$'
screen | grep -qF 'Type exit to return to the programmer.' ||
  fail "the shell's screen does not say how to come back"
screen | grep -qF 'Miscellaneous Menu' && fail "the menu is still on the shell's screen"
tmuxc send-keys -t t 'ls /no-such-folder' Enter
wait_for 'No such file or directory'
grep -q 'no-such-folder\|inner' "$work/errors.log" && fail "the shell wrote into the program's error file"
tmuxc send-keys -t t 'exit' Enter
wait_for 'Miscellaneous Menu'
screen | grep -qF 'inner$' && fail "the shell's screen is still showing under the menu"

tmuxc send-keys -t t Q
wait_for 'Current Model:'
tmuxc send-keys -t t '\'
wait_for 'inner$'
screen | grep -qF 'Current Model:' && fail "the main menu is still on the shell's screen"
tmuxc send-keys -t t 'exit' Enter
wait_for 'Current Model:'

tmuxc send-keys -t t '*'
wait_for 'ready$'
screen | grep -qF 'Program ended by user request.' || fail "the program did not end"
echo "PASS"
