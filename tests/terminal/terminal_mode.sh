#!/bin/sh
# Terminal mode in a real terminal (tmux, 80 x 25) against the simulated radio: Alt+F1 sends the
# wake-up macro, a typed key goes to the radio and its answer appears in the window, Alt+Q leaves
# for the main menu; after the end the terminal is usable again.
# Usage: terminal_mode.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: terminal_mode.sh BUILD_DIR}" && pwd)
sock="bexterm$$"
. "$(dirname "$0")/tmux_session.inc"
# The level-1 access code at the end of the command tail opens terminal mode on the menu.
tmuxc send-keys -t t "'$build/bexprog' --simulate 1 --no-bell QZX" Enter

wait_for 'Press spacebar to continue'
tmuxc send-keys -t t q
sleep 0.5
tmuxc send-keys -t t Y
wait_for 'Current Model:'

tmuxc send-keys -t t T
wait_for 'Programmer Terminal Mode.  Press ALT+q to quit'
[ "$(row 24)" = "$(printf '%080d' 0 | tr 0 _)" ] || fail "row 24 is not the rule"

# Alt+F1: the default macro, nine "?", wakes the radio; its echoes come back into the window.
tmuxc send-keys -t t M-F1
wait_for '???????'
# A typed key is sent upper-cased; the radio echoes it.
tmuxc send-keys -t t v
sleep 1
row 1 | grep -q '?V' || fail "the radio's echo of the typed V is not in the window"
screen | grep -qF 'Current Model:' && fail "the menu shows through terminal mode"

# Alt+Q leaves terminal mode for the main menu.
tmuxc send-keys -t t M-q
wait_for 'Current Model:'
screen | grep -qF 'Programmer Terminal Mode.' && fail "terminal mode is still on the screen"

tmuxc send-keys -t t '*'
wait_for 'ready$'
screen | grep -qF 'Program ended by user request.' || fail "the program did not end"

# The terminal is restored: canonical input and echo are back.
tmuxc send-keys -t t 'stty -a | tr " " "\n" | grep -x -e icanon -e echo | sort | tr "\n" +; echo' Enter
wait_for 'echo+icanon+'
echo "PASS"
