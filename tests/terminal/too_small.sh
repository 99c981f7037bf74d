#!/bin/sh
# A window smaller than 80 x 25 in a real terminal (tmux): at every such size the warning stands
# alone on a cleared screen, however many resizes came before; keys typed while it is up are
# dropped, not acted on and not kept for later; at 80 x 25 again the screen comes back whole as
# it was. Ctrl+C still ends the program from under the warning; over unsaved changes its
# question is shown above the warning and answered there.
# Usage: too_small.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: too_small.sh BUILD_DIR}" && pwd)
sock="bexsmall$$"
. "$(dirname "$0")/tmux_session.inc"
pane_tty=$(tmuxc display-message -p -t t '#{pane_tty}')
tty_before=$(stty -g -F "$pane_tty")
tmuxc send-keys -t t "sh -c 'echo \$\$ > .pid; exec \"$build/bexprog\" --simulate --no-bell'; echo \"rc=\$?\"" Enter

wait_for 'Press spacebar to continue'
tmuxc send-keys -t t q
sleep 0.5
tmuxc send-keys -t t Y
wait_for 'Current Model:'
prog_pid=$(cat "$work/.pid")
menu=$(screen)

resize() {
  tmuxc resize-window -t t -x "$1" -y "$2"
  sleep 0.5
}

# The screen is the warning for a $1 x $2 window and nothing else.
check_warning() {
  [ "$(row 1)" = "The terminal is $1 x $2; bexprog needs at least 80 x 25." ] ||
    fail "no warning for $1 x $2 on row 1"
  [ "$(row 2)" = "Please make the window larger." ] || fail "no warning for $1 x $2 on row 2"
  rest=$(screen | sed -n '3,$p' | tr -d ' \n')
  [ -z "$rest" ] || fail "more than the warning on the screen at $1 x $2"
}

# Keys under the warning: "2" (program the radio), "B", "3" (channels), Enter.
resize 70 20
check_warning 70 20
for key in 2 B 3 Enter; do
  tmuxc send-keys -t t "$key"
  sleep 0.3
done
check_warning 70 20
resize 80 25
[ "$(screen)" = "$menu" ] || fail "the main menu did not come back as it was"
sleep 1
[ "$(screen)" = "$menu" ] || fail "a key typed under the warning was acted on later"

# Just under the size needed, one resize after another, the warning alone each time.
for size in "80 24" "79 25" "60 25" "70 20" "80 24" "79 25"; do
  set -- $size
  resize "$1" "$2"
  check_warning "$1" "$2"
done
resize 80 25
[ "$(screen)" = "$menu" ] || fail "the main menu did not come back whole after the resizes"

# The menu still takes keys once the window is large enough.
tmuxc send-keys -t t 3
wait_for 'Channel Editor'
tmuxc send-keys -t t F10
wait_for 'Current Model:'

# Ctrl+C from under the warning ends the program (nothing to lose), the terminal restored.
resize 60 25
check_warning 60 25
tmuxc send-keys -t t C-c
wait_for 'rc=130'
kill -0 "$prog_pid" 2>/dev/null && fail "the program did not end on Ctrl+C"
[ "$(stty -g -F "$pane_tty")" = "$tty_before" ] || fail "terminal settings not restored"

# Over an unsaved channel edit, Ctrl+C under the warning: the discard question stands above
# it and takes its answer; N keeps the program and the menu; a second Ctrl+C while it is
# asked ends the program.
resize 80 25
tmuxc send-keys -t t "clear; sh -c 'echo \$\$ > .pid; exec \"$build/bexprog\" --simulate --no-bell'; echo \"rc2=\$?\"" Enter
wait_for 'Radio model'
tmuxc send-keys -t t Y
wait_for 'Current Model:'
prog_pid=$(cat "$work/.pid")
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
check_question() {
  [ "$(row 1)" = "Unsaved changes in the radio data. Discard them (Y/N)?" ] ||
    fail "the question is not above the warning at $1 x $2"
  [ "$(row 3)" = "The terminal is $1 x $2; bexprog needs at least 80 x 25." ] ||
    fail "no warning under the question at $1 x $2"
}
resize 70 20
check_warning 70 20
tmuxc send-keys -t t C-c
sleep 0.5
check_question 70 20
tmuxc send-keys -t t n
sleep 0.5
kill -0 "$prog_pid" 2>/dev/null || fail "the program ended although the changes were kept"
check_warning 70 20
resize 80 25
[ "$(screen)" = "$menu" ] || fail "the menu did not come back as it was after N"
resize 70 20
tmuxc send-keys -t t C-c
sleep 0.5
check_question 70 20
tmuxc send-keys -t t C-c
wait_for 'rc2=130'
[ "$(stty -g -F "$pane_tty")" = "$tty_before" ] || fail "terminal settings not restored"
echo "PASS"
