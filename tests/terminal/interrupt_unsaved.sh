#!/bin/sh
# Ctrl+C (SIGINT) over a channel edit that was neither saved nor programmed, in a real terminal
# (tmux, 80 x 25): the discard question comes over the main menu; N keeps the program and puts
# the menu back as it was; Y ends it with the terminal restored. Without changes nothing is
# asked (interrupt.sh).
# Usage: interrupt_unsaved.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: interrupt_unsaved.sh BUILD_DIR}" && pwd)
sock="bexunsaved$$"
. "$(dirname "$0")/tmux_session.inc"
tmuxc send-keys -t t "sh -c 'echo \$\$ > .pid; exec \"$build/bexprog\" --simulate --no-bell'" Enter

wait_for 'Press spacebar to continue'
tmuxc send-keys -t t q
sleep 0.5
tmuxc send-keys -t t Y
wait_for 'Current Model:'
prog_pid=$(cat "$work/.pid")

# A receive frequency typed into channel 0.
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

kill -s INT "$prog_pid"
wait_for 'Discard them (Y/N)?'
tmuxc send-keys -t t n
sleep 1
kill -0 "$prog_pid" 2>/dev/null || fail "the program ended although the changes were kept"
[ "$(screen)" = "$menu" ] || fail "the menu is not as it was before the question"

kill -s INT "$prog_pid"
wait_for 'Discard them (Y/N)?'
tmuxc send-keys -t t y
wait_for 'ready$'
i=0
while [ $i -lt 25 ] && kill -0 "$prog_pid" 2>/dev/null; do sleep 0.2; i=$((i + 1)); done
kill -0 "$prog_pid" 2>/dev/null && fail "the program did not end on Y"

# The terminal is restored: canonical input and echo are back.
tmuxc send-keys -t t 'stty -a | tr " " "\n" | grep -x -e icanon -e echo | sort | tr "\n" +; echo' Enter
wait_for 'echo+icanon+'
echo "PASS"
