#!/bin/sh
# Terminal mode in a real terminal (tmux, 80 x 25) against the simulated radio: Alt+F1 sends the
# wake-up macro, a typed key goes to the radio and its answer appears in the window, Ctrl+C,
# Ctrl+\ and Ctrl+Z go to the radio instead of ending or stopping the program, Alt+Q leaves for
# the main menu, where Ctrl+C ends the program again; after the end the terminal is usable again.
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

# The signal keys are keys for the radio here: its echoes of them join the window's top rows.
top() { screen | sed -n '1,3p' | tr -d ' \n'; }
before=$(top)
tmuxc send-keys -t t C-c
tmuxc send-keys -t t 'C-\'
tmuxc send-keys -t t C-z
sleep 1
screen | grep -qF 'Programmer Terminal Mode.  Press ALT+q to quit' ||
  fail "a control key ended terminal mode"
screen | grep -q 'ready\$' && fail "a control key ended or stopped the program"
after=$(top)
[ "${#after}" -gt "${#before}" ] || fail "the radio's echoes of the control keys are not shown"

# Alt+Q leaves terminal mode for the main menu.
tmuxc send-keys -t t M-q
wait_for 'Current Model:'
screen | grep -qF 'Programmer Terminal Mode.' && fail "terminal mode is still on the screen"

# Out of terminal mode Ctrl+C is the end request again.
tmuxc send-keys -t t C-c
wait_for 'ready$'
tmuxc send-keys -t t 'echo "rc=$?"' Enter
wait_for 'rc=130'

# The terminal is restored: canonical input and echo are back.
tmuxc send-keys -t t 'stty -a | tr " " "\n" | grep -x -e icanon -e echo | sort | tr "\n" +; echo' Enter
wait_for 'echo+icanon+'
echo "PASS"
