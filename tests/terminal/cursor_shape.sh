#!/bin/sh
# The cursor in a real terminal (tmux, 80 x 25), from what the program writes to it: a block in
# overwrite mode and a bar in insert mode (terminfo Ss), and the terminal's default shape (style
# 0, as tmux does not report its own) sent last however the program ends, by quitting or by
# SIGTERM. A terminal that cannot move the cursor (TERM=dumb) is refused at start with a
# message and a failing exit status.
# Usage: cursor_shape.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: cursor_shape.sh BUILD_DIR}" && pwd)
sock="bexcursor$$"
. "$(dirname "$0")/tmux_session.inc"
log="$work/.pane.log"

# The escape sequences in the pane's output, one a line, in the order they were written.
shapes() { LC_ALL=C grep -ao "$(printf '\033')\[[0-9] q" "$log" | LC_ALL=C tr -d '\033'; }

start() {
  : >"$log"
  tmuxc pipe-pane -t t "cat >> '$log'"
  tmuxc send-keys -t t "sh -c 'echo \$\$ > .pid; exec \"$build/bexprog\" --simulate --no-bell'" Enter
  # Only the first run shows the help first.
  if [ "${1:-}" = first ]; then
    wait_for 'Press spacebar to continue'
    tmuxc send-keys -t t q
  fi
  wait_for 'Radio model'
  sleep 0.3
}
stop_log() { tmuxc pipe-pane -t t; }

# The opening form starts in overwrite mode: Ins shows the bar of insert mode, Ins again the
# block; the main menu quits with the terminal's shape sent last.
start first
tmuxc send-keys -t t IC
sleep 0.5
shapes | grep -qx '\[6 q' || fail "insert mode did not show the bar"
tmuxc send-keys -t t IC
sleep 0.3
tmuxc send-keys -t t Y
wait_for 'Current Model:'
tmuxc send-keys -t t '*'
wait_for 'ready$'
stop_log
[ "$(shapes | tail -n 1)" = "[0 q" ] || fail "the cursor's own shape was not sent last on quit: $(shapes | tr '\n' ' ')"

# "N" typed in insert mode ends the program from the opening form: the shape is given back.
start
tmuxc send-keys -t t IC
sleep 0.3
tmuxc send-keys -t t N
wait_for 'ready$'
stop_log
[ "$(shapes | tail -n 1)" = "[0 q" ] || fail "the cursor's own shape was not sent last on N: $(shapes | tr '\n' ' ')"

# SIGTERM in insert mode: the shape is given back all the same.
start
tmuxc send-keys -t t IC
sleep 0.5
kill -TERM "$(cat "$work/.pid")"
wait_for 'ready$'
stop_log
[ "$(shapes | tail -n 1)" = "[0 q" ] || fail "the cursor's own shape was not sent last on SIGTERM: $(shapes | tr '\n' ' ')"

# A terminal without cursor addressing.
tmuxc send-keys -t t "TERM=dumb '$build/bexprog' --simulate; echo status=\$?" Enter
wait_for 'status=1'  # the command line itself holds 'status=$?'
screen | grep -qF 'cannot move the cursor' || fail "no message for TERM=dumb"
screen | grep -q 'status=1$' || fail "TERM=dumb did not end with status 1"
echo "PASS"
