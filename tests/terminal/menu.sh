#!/bin/sh
# The real program in a real terminal (tmux, 80 x 25): first-run help, opening form, main menu,
# quit; then the closing lines are still in the terminal and the terminal is usable again.
# Usage: menu.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: menu.sh BUILD_DIR}" && pwd)
sock="bexmenu$$"
. "$(dirname "$0")/tmux_session.inc"
tmuxc send-keys -t t "'$build/bexprog' --simulate --no-bell" Enter

# First run: the help text pages; Q ends it and the opening form follows.
wait_for 'Press spacebar to continue'
tmuxc send-keys -t t q
sleep 0.5
# The opening form starts in the confirmation field.
tmuxc send-keys -t t Y
wait_for 'Current Model:'

[ "$(cells 19 52 15)" = "Current Model: " ] || fail "row 19 column 52 is not the current model"
[ "$(cells 20 53 14)" = "Default File: " ] || fail "row 20 column 53 is not the default file"
[ "$(cells 21 53 14)" = "Adaptor Type: " ] || fail "row 21 column 53 is not the adaptor type"
cells 20 67 7 | grep -q '^DEFLT[0-9][0-9]' || fail "no default file name on row 20"

tmuxc send-keys -t t q
wait_for 'End the programmer now'
# Not "Y": the menu stays.
tmuxc send-keys -t t n
sleep 0.5
screen | grep -qF 'Current Model:' || fail "the menu did not stay after Q then N"
tmuxc send-keys -t t q
sleep 0.5
tmuxc send-keys -t t y
wait_for 'ready$'

screen | grep -qF 'Program ended by user request.' || fail "closing line 1 is gone"
screen | grep -qF 'Thanks for using Bexlan products.' || fail "closing line 2 is gone"
screen | grep -qF 'Current Model:' && fail "the menu is still on the terminal"

# The terminal is restored: canonical input and echo are back.
tmuxc send-keys -t t 'stty -a | tr " " "\n" | grep -x -e icanon -e echo | sort | tr "\n" +; echo' Enter
wait_for 'echo+icanon+'
echo "PASS"
